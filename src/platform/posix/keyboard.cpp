/*
 * Takes key bytes from a descriptor with poll and read and hands them to the SystemKeyboard base,
 * which calls in through the overridden hooks. Signals arrive as pending state plus a wake
 * descriptor, so a wait for input ends on either; an input that can give no more bytes is reported
 * with EndInput.
 */
#include "platform/posix/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "platform/posix/signals.h"

namespace podium {

namespace {
constexpr int kExitStatusBase = 128;
}  // namespace

PosixKeyboard::PosixKeyboard(int fd) : SystemKeyboard(SignalAttention()), fd_(fd), mode_(fd) {}

int PosixKeyboard::PendingEndStatus() const {
  const int signalNumber = PendingEndSignal();
  // SIGINT is 2 and gives 130; 0 means no end is pending.
  return signalNumber == 0 ? 0 : kExitStatusBase + signalNumber;
}

void PosixKeyboard::BeforeLook() {
  if (TakeContinued()) {
    // The mode comes first, so the redraw runs with the terminal already retaken.
    mode_.Reapply();
    if (redraw_) {
      redraw_();
    }
  }
}

void PosixKeyboard::WaitForInput() {
  std::array<pollfd, 2> waits{{{fd_, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}}};
  const nfds_t count = waits[1].fd >= 0 ? 2 : 1;
  if (::poll(waits.data(), count, -1) > 0 && (waits[1].revents & POLLIN) != 0) {
    // Bytes left here would make the next wait return at once. The loop ends when read finds
    // nothing more, so the descriptor must be non-blocking.
    char drained[64];
    while (::read(waits[1].fd, drained, sizeof drained) > 0) {
    }
  }
}

bool PosixKeyboard::ReadBytes(int timeoutMilliseconds) {
  pollfd ready{fd_, POLLIN, 0};
  const int polled = ::poll(&ready, 1, timeoutMilliseconds);
  if (polled < 0) {
    return errno == EINTR;  // a signal: look again (the caller checks the flag)
  }
  if (polled == 0) {
    return false;
  }
  if ((ready.revents & POLLNVAL) != 0) {
    EndInput();
    return false;
  }
  std::array<std::uint8_t, KeyQueue::kCapacity> bytes;
  // ByteRoom() must be between 1 and kCapacity: a read of 0 bytes returns 0, which is taken for
  // end of file below.
  const ssize_t got = ::read(fd_, bytes.data(), ByteRoom());
  if (got > 0) {
    Feed(bytes.data(), static_cast<std::size_t>(got));
    return true;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
    return false;
  }
  // End of file, or an input that cannot be read any more (a hung-up terminal):
  // no key will come.
  EndInput();
  return false;
}

}  // namespace podium
