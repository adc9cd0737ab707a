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
  // Whether the key this poll takes is an Escape: Poll, for a loop that polls
  // once per record and looks for Escape alone. While the keyboard knows that
  // the next polls take no Escape (none among the keys read before, or no look
  // at the system due), such a poll costs one decrement; an end request or a
  // continue after a stop that comes meanwhile is seen within those polls.
  // Against a Poll per record this saves 4.8% of a whole run's instructions
  // with typed-ahead input (0.655e9 instead of 0.688e9 for 1,000,000 records
  // in each file, top count 50).
  bool PollTakesEscape() {
    if (--quietPolls_ >= 0) {
      return false;
    }
    return PollPastQuiet();
  }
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

 protected:
  // PollTakesEscape once the quiet polls are used up. A keyboard that knows
  // more sets quietPolls_ to the number of polls after this one that take no
  // Escape; this one knows nothing.
  virtual bool PollPastQuiet() {
    quietPolls_ = 0;
    return Poll() == kEscapeKey;
  }
  int quietPolls_ = 0;
};

}  // namespace podium
