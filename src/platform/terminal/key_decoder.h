#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace podium {

// Keys waiting to be taken, oldest first; a fixed ring, so taking one never
// allocates.
class KeyQueue {
 public:
  static constexpr std::size_t kCapacity = 256;

  bool empty() const { return count_ == 0; }
  std::size_t room() const { return kCapacity - count_; }
  // A key that finds the queue full is dropped: far more keys than anyone types
  // between two polls are already waiting.
  void Push(int key) {
    if (count_ == kCapacity) {
      return;
    }
    keys_[(first_ + count_) % kCapacity] = key;
    ++count_;
  }
  std::size_t size() const { return count_; }
  // The key `index` places after the oldest; index is below size().
  int At(std::size_t index) const { return keys_[(first_ + index) % kCapacity]; }
  // Takes the `count` oldest keys away; count is at most size().
  void Drop(std::size_t count) {
    first_ = (first_ + count) % kCapacity;
    count_ -= count;
  }
  // The oldest key; the queue must not be empty.
  int Pop() {
    const int key = keys_[first_];
    first_ = (first_ + 1) % kCapacity;
    --count_;
    return key;
  }

 private:
  std::array<int, kCapacity> keys_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

// Splits the bytes a terminal sends into keys. Escape starts the sequences of
// arrows and function keys ("ESC [ A", "ESC O P", "ESC [ 1 5 ~", "ESC [ [ A" of
// the Linux console) and of Alt with a key ("ESC x"); each such sequence is one
// kSequenceKey. A lone Escape cannot be told from the start of a sequence by its
// byte alone: while Pending(), the caller waits a little for more bytes, and
// calls Flush when none came, which makes the Escape a key of its own.
class KeyDecoder {
 public:
  void Feed(std::uint8_t byte, KeyQueue& keys);
  bool Pending() const { return state_ != State::kIdle; }
  void Flush(KeyQueue& keys);

 private:
  enum class State { kIdle, kEscape, kControlSequence, kOneMoreByte };
  // Longest control sequence taken as one key; a longer one ends there.
  static constexpr int kMaxSequenceBytes = 32;

  State state_ = State::kIdle;
  int sequenceBytes_ = 0;
};

}  // namespace podium
