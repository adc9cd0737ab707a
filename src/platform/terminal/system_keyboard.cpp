/*
 * Answers polls and waits from a queue of decoded keys and reads more from the system as the pacer
 * allows, or at once for PollNow and WaitKey. Each of these first settles the quiet polls, then
 * runs BeforeLook, then looks for an end request, and only then touches the keys. PollPastQuiet
 * grants polls that are merely counted down in quietPolls_, and SettleQuietPolls later applies
 * them to the keys or the pacer.
 */
#include "platform/terminal/system_keyboard.h"

#include <algorithm>

#include "platform/run_failure.h"

namespace podium {

bool SystemKeyboard::EndRequestSeen() const {
  const int status = PendingEndStatus();
  if (status == 0) {
    return false;
  }
  if (!keepStatus_) {
    throw EndOfRun(status);
  }
  return true;
}

void SystemKeyboard::CheckEndRequest() { static_cast<void>(EndRequestSeen()); }

const volatile std::sig_atomic_t SystemKeyboard::kAlwaysLook = 1;

void SystemKeyboard::SettleQuietPolls() {
  // A count that has run below zero is taken as zero, so no more than the grant is charged. With 5
  // granted and 2 left, 3 keys are dropped, or 2 events go back to the pacer.
  const int used = quietGranted_ - std::max(quietPolls_, 0);
  if (quietTakesKeys_) {
    keys_.Drop(static_cast<std::size_t>(used));
  } else {
    pacer_.GiveBack(static_cast<unsigned>(quietGranted_ - used));
  }
  quietGranted_ = 0;
  quietPolls_ = 0;
}

bool SystemKeyboard::PollPastQuiet() {
  const bool escape = Poll() == kEscapeKey;
  // Quiet polls look at no signal, so none are granted while one waits to be
  // looked at; the next poll past them looks at it within their number.
  int quiet = 0;
  if (*attention_ == 0) {
    quietTakesKeys_ = !keys_.empty();
    if (quietTakesKeys_) {
      const std::size_t count = keys_.size();
      std::size_t keys = 0;
      // Stops short of an Escape so that no quiet poll swallows it: with 'a', 'b' and Escape
      // waiting two are granted, and the next real poll returns the Escape.
      while (keys < count && keys_.At(keys) != kEscapeKey) {
        ++keys;
      }
      quiet = static_cast<int>(keys);
    } else {
      quiet = static_cast<int>(pacer_.TakeEventsBeforeClockLook());
    }
  }
  quietGranted_ = quiet;
  quietPolls_ = quiet;
  return escape;
}

int SystemKeyboard::Poll() {
  if (quietGranted_ != 0) {
    SettleQuietPolls();
  }
  BeforeLook();
  if (EndRequestSeen()) {
    return kEndRequest;
  }
  if (keys_.empty() && pacer_.Due()) {
    pacer_.Done();
    ReadPending();
  }
  return TakeKey();
}

int SystemKeyboard::PollNow() {
  if (quietGranted_ != 0) {
    SettleQuietPolls();
  }
  BeforeLook();
  if (EndRequestSeen()) {
    return kEndRequest;
  }
  pacer_.Done();
  ReadPending();
  return TakeKey();
}

int SystemKeyboard::WaitKey() {
  if (quietGranted_ != 0) {
    SettleQuietPolls();
  }
  for (;;) {
    BeforeLook();
    if (EndRequestSeen()) {
      return kEndRequest;
    }
    ReadPending();
    if (!keys_.empty()) {
      return keys_.Pop();
    }
    // Comes after the look at the queue, so keys read before the input ended are still handed out.
    if (ended_) {
      return kEndOfInput;
    }
    WaitForInput();
  }
}

bool SystemKeyboard::ReadBytes(int) { return false; }

void SystemKeyboard::ReadPendingBytes() {
  while (!ended_ && keys_.room() > 0 && ReadBytes(0)) {
  }
  const int gap = static_cast<int>(kSequenceGap.count());
  // Bytes that arrive in time begin a new wait of kSequenceGap; otherwise Flush makes the decoder
  // idle, which ends the loop.
  while (decoder_.Pending()) {
    if (ended_ || !ReadBytes(gap)) {
      decoder_.Flush(keys_);
    }
  }
}

std::size_t SystemKeyboard::ByteRoom() const {
  // A full queue still gives 1, so the loop that finishes a sequence does not ask for zero bytes.
  return std::min(KeyQueue::kCapacity, std::max<std::size_t>(keys_.room(), 1));
}

void SystemKeyboard::Feed(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    decoder_.Feed(bytes[i], keys_);
  }
}

void SystemKeyboard::EndInput() {
  ended_ = true;
  decoder_.Flush(keys_);
}

}  // namespace podium
