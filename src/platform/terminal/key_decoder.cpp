#include "platform/terminal/key_decoder.h"

#include "platform/keyboard.h"

namespace podium {

void KeyDecoder::Feed(std::uint8_t byte, KeyQueue& keys) {
  switch (state_) {
    case State::kIdle:
      if (byte == kEscapeKey) {
        state_ = State::kEscape;
      } else {
        keys.Push(byte);
      }
      return;
    case State::kEscape:
      if (byte == kEscapeKey) {
        keys.Push(kEscapeKey);  // Escape pressed twice: the first stands alone
      } else if (byte == '[') {
        state_ = State::kControlSequence;
        sequenceBytes_ = 0;
      } else if (byte == 'O') {
        state_ = State::kOneMoreByte;
      } else {
        keys.Push(kSequenceKey);  // Alt with a key
        state_ = State::kIdle;
      }
      return;
    case State::kControlSequence:
      // "ESC [ [ A": the Linux console's F1 to F5 add one letter after a second "[".
      if (byte == '[' && sequenceBytes_ == 0) {
        state_ = State::kOneMoreByte;
        return;
      }
      ++sequenceBytes_;
      if (byte >= 0x20 && byte <= 0x3F && sequenceBytes_ < kMaxSequenceBytes) {
        return;  // parameters and intermediates
      }
      keys.Push(kSequenceKey);
      state_ = State::kIdle;
      // A byte that cannot be part of a sequence (a control byte, a new Escape)
      // begins the next key instead of vanishing inside this one.
      if (byte < 0x20 || byte > 0x7E) {
        Feed(byte, keys);
      }
      return;
    case State::kOneMoreByte:
      keys.Push(kSequenceKey);
      state_ = State::kIdle;
      if (byte < 0x20 || byte > 0x7E) {
        Feed(byte, keys);
      }
      return;
  }
}

void KeyDecoder::Flush(KeyQueue& keys) {
  if (state_ == State::kEscape) {
    keys.Push(kEscapeKey);
  } else if (state_ != State::kIdle) {
    keys.Push(kSequenceKey);
  }
  state_ = State::kIdle;
}

}  // namespace podium
