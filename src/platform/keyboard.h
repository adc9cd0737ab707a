#pragma once

namespace podium {

// What Poll and WaitKey give besides a key's byte (0 to 255).
constexpr int kNoKey = -1;
// A key that sends a sequence (arrows, function keys): one key, never an Escape.
constexpr int kSequenceKey = 256;
// Standard input ended: no key will ever come.
constexpr int kEndOfInput = -2;
constexpr int kEscapeKey = 27;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Takes at most one pending key without waiting: kNoKey when none is pending.
  // May answer from keys read earlier and ask the system only now and then.
  virtual int Poll() = 0;
  // As Poll, but always asks the system first. The first poll of each pass and of
  // each wait uses it, so a key pressed before is seen at once.
  virtual int PollNow() = 0;
  // Waits for one key; kEndOfInput when input has ended.
  virtual int WaitKey() = 0;
};

}  // namespace podium
