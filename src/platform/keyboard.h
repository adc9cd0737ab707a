#pragma once

namespace podium {

// What Poll and WaitKey give besides a key's byte (0 to 255).
constexpr int kNoKey = -1;
// A key that sends a sequence (arrows, function keys): one key, never an Escape.
constexpr int kSequenceKey = 256;
// Standard input ended: no key will ever come.
constexpr int kEndOfInput = -2;
constexpr int kEscapeKey = 27;
// An end request (a termination signal, a closed console) that came once the run
// keeps its own exit status (Keyboard::KeepRunStatus): it ends any wait at once.
constexpr int kEndRequest = -3;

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

  // Until KeepRunStatus, every call above first looks for an end request and
  // ends the run with EndOfRun(its status: 128 + the signal's number). This asks
  // for that look alone, where the run has a last moment to stop with nothing
  // done (right before the first bulletin is published).
  virtual void CheckEndRequest() = 0;
  // From now on an end request no longer ends the run: the run has published its
  // bulletins, or has failed, and its status must say so. It makes Poll, PollNow
  // and WaitKey give kEndRequest instead, so every wait still ends at once.
  virtual void KeepRunStatus() = 0;
};

}  // namespace podium
