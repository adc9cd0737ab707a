#include "platform/posix/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

#include "platform/run_failure.h"

namespace podium {

namespace {

constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGPIPE};
static_assert(std::size(kHandled) == SignalGuard::kSignalCount);

volatile std::sig_atomic_t gEndSignal = 0;
volatile std::sig_atomic_t gResized = 0;
int gWakeRead = -1;
int gWakeWrite = -1;

extern "C" void OnSignal(int signalNumber) {
  const int savedErrno = errno;
  if (signalNumber == SIGWINCH) {
    gResized = 1;
  } else if (gEndSignal == 0) {
    gEndSignal = signalNumber;
  }
  if (gWakeWrite >= 0) {
    const char byte = 1;
    // A full pipe already wakes the reader; nothing else can go wrong here.
    [[maybe_unused]] const ssize_t ignored = ::write(gWakeWrite, &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

SignalGuard::SignalGuard() {
  gEndSignal = 0;
  gResized = 0;
  int ends[2];
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
    throw RunFailure(kTooManyFiles, "cannot create the signal pipe");
  }
  gWakeRead = ends[0];
  gWakeWrite = ends[1];
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (std::size_t i = 0; i < std::size(kHandled); ++i) {
    ::sigaction(kHandled[i], kHandled[i] == SIGPIPE ? &ignore : &action, &previous_[i]);
  }
}

SignalGuard::~SignalGuard() {
  for (std::size_t i = 0; i < std::size(kHandled); ++i) {
    ::sigaction(kHandled[i], &previous_[i], nullptr);
  }
  ::close(gWakeRead);
  ::close(gWakeWrite);
  gWakeRead = -1;
  gWakeWrite = -1;
  gEndSignal = 0;
  gResized = 0;
}

int PendingEndSignal() { return gEndSignal; }

bool TakeResize() {
  if (gResized == 0) {
    return false;
  }
  gResized = 0;
  return true;
}

int SignalWakeFd() { return gWakeRead; }

}  // namespace podium
