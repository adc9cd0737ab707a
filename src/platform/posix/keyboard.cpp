#include "platform/posix/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

#include "platform/posix/signals.h"
#include "platform/run_failure.h"

namespace podium {

namespace {
constexpr int kExitStatusBase = 128;
}  // namespace

PosixKeyboard::PosixKeyboard(int fd) : fd_(fd), mode_(fd) {}

bool PosixKeyboard::EndSignalSeen() const {
  const int signalNumber = PendingEndSignal();
  if (signalNumber == 0) {
    return false;
  }
  if (!keepStatus_) {
    throw EndOfRun(kExitStatusBase + signalNumber);
  }
  return true;
}

void PosixKeyboard::TakeTerminalAgain() {
  if (TakeContinued()) {
    mode_.Reapply();
    if (redraw_) {
      redraw_();
    }
  }
}

void PosixKeyboard::CheckEndRequest() { static_cast<void>(EndSignalSeen()); }

int PosixKeyboard::TakeKey() { return keys_.empty() ? kNoKey : keys_.Pop(); }

int PosixKeyboard::Poll() {
  TakeTerminalAgain();
  if (EndSignalSeen()) {
    return kEndRequest;
  }
  if (keys_.empty() && pacer_.Due()) {
    pacer_.Done();
    ReadPending();
  }
  return TakeKey();
}

int PosixKeyboard::PollNow() {
  TakeTerminalAgain();
  if (EndSignalSeen()) {
    return kEndRequest;
  }
  pacer_.Done();
  ReadPending();
  return TakeKey();
}

int PosixKeyboard::WaitKey() {
  for (;;) {
    TakeTerminalAgain();
    if (EndSignalSeen()) {
      return kEndRequest;
    }
    ReadPending();
    if (!keys_.empty()) {
      return keys_.Pop();
    }
    if (ended_) {
      return kEndOfInput;
    }
    std::array<pollfd, 2> waits{{{fd_, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}}};
    const nfds_t count = waits[1].fd >= 0 ? 2 : 1;
    if (::poll(waits.data(), count, -1) > 0 && (waits[1].revents & POLLIN) != 0) {
      char drained[64];
      while (::read(waits[1].fd, drained, sizeof drained) > 0) {
      }
    }
  }
}

void PosixKeyboard::ReadPending() {
  while (!ended_ && keys_.room() > 0 && ReadSome(0)) {
  }
  const int gap = static_cast<int>(kSequenceGap.count());
  while (decoder_.Pending()) {
    if (ended_ || !ReadSome(gap)) {
      decoder_.Flush(keys_);
    }
  }
}

bool PosixKeyboard::ReadSome(int timeoutMilliseconds) {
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
  // A byte makes at most one key (a sequence makes one for all its bytes), so
  // reading no more than there is room for loses none; the rest waits in the
  // system for the next read.
  const std::size_t want = std::min(bytes.size(), std::max<std::size_t>(keys_.room(), 1));
  const ssize_t got = ::read(fd_, bytes.data(), want);
  if (got > 0) {
    for (ssize_t i = 0; i < got; ++i) {
      decoder_.Feed(bytes[static_cast<std::size_t>(i)], keys_);
    }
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

void PosixKeyboard::EndInput() {
  ended_ = true;
  decoder_.Flush(keys_);
}

}  // namespace podium
