#include "platform/posix/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

#include "platform/run_failure.h"

namespace podium {

namespace {

constexpr int kHandled[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGWINCH,
                            SIGPIPE, SIGXFSZ, SIGTSTP, SIGCONT};
static_assert(std::size(kHandled) == SignalGuard::kSignalCount);
constexpr char kShowCursor[] = "\x1b[0m\x1b[?25h";

volatile std::sig_atomic_t gEndSignal = 0;
volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gContinued = 0;
// Set with gEndSignal and gContinued, so a poll learns from one load that
// neither needs a look (see SignalAttention).
volatile std::sig_atomic_t gAttention = 0;
int gWakeRead = -1;
int gWakeWrite = -1;
// What the stop handler gives back. Set only while no stop can be handled in
// the middle of the change (the handler reads them, never writes them).
volatile std::sig_atomic_t gModeFd = -1;
struct termios gSavedMode {};
volatile std::sig_atomic_t gCursorFd = -1;

void Wake() {
  if (gWakeWrite >= 0) {
    const char byte = 1;
    // A full pipe already wakes the reader; nothing else can go wrong here.
    [[maybe_unused]] const ssize_t ignored = ::write(gWakeWrite, &byte, 1);
  }
}

extern "C" void OnStop(int) {
  const int savedErrno = errno;
  if (gCursorFd >= 0) {
    [[maybe_unused]] const ssize_t ignored =
        ::write(gCursorFd, kShowCursor, sizeof kShowCursor - 1);
  }
  if (gModeFd >= 0) {
    ::tcsetattr(gModeFd, TCSANOW, &gSavedMode);
  }
  // SIGSTOP cannot be caught: the process stops here and goes on from here when
  // continued (the SIGCONT handler marks that).
  ::kill(::getpid(), SIGSTOP);
  errno = savedErrno;
}

extern "C" void OnContinue(int) {
  const int savedErrno = errno;
  gContinued = 1;
  gAttention = 1;
  gResized = 1;
  Wake();
  errno = savedErrno;
}

extern "C" void OnSignal(int signalNumber) {
  const int savedErrno = errno;
  if (signalNumber == SIGWINCH) {
    gResized = 1;
  } else if (gEndSignal == 0) {
    gEndSignal = signalNumber;
    gAttention = 1;
  }
  Wake();
  errno = savedErrno;
}

}  // namespace

SignalGuard::SignalGuard() {
  gEndSignal = 0;
  gAttention = 0;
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
  // No SA_RESTART: a write blocked on a full pipe must return to let the run end.
  action.sa_flags = 0;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction stop = action;
  stop.sa_handler = OnStop;
  struct sigaction resume = action;
  resume.sa_handler = OnContinue;
  for (std::size_t i = 0; i < std::size(kHandled); ++i) {
    const int number = kHandled[i];
    const struct sigaction* chosen = &action;
    if (number == SIGPIPE || number == SIGXFSZ) {
      chosen = &ignore;
    } else if (number == SIGTSTP) {
      chosen = &stop;
    } else if (number == SIGCONT) {
      chosen = &resume;
    }
    ::sigaction(number, chosen, &previous_[i]);
    if (number == SIGTSTP && previous_[i].sa_handler == SIG_IGN) {
      ::sigaction(number, &previous_[i], nullptr);
    }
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
  gContinued = 0;
  gAttention = 0;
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

const volatile std::sig_atomic_t& SignalAttention() { return gAttention; }

bool TakeContinued() {
  // Cleared before the flags are read, so a signal that comes while they are
  // read sets it again; an end signal keeps it set for good.
  gAttention = 0;
  if (gEndSignal != 0) {
    gAttention = 1;
  }
  if (gContinued == 0) {
    return false;
  }
  gContinued = 0;
  return true;
}

void SetModeToRestoreOnStop(int fd, const struct termios* saved) {
  gModeFd = -1;
  if (saved != nullptr) {
    gSavedMode = *saved;
    gModeFd = fd;
  }
}

void SetCursorToShowOnStop(int cursorFd) { gCursorFd = cursorFd; }

}  // namespace podium
