#pragma once

#include <chrono>
#include <functional>

#include "platform/keyboard.h"
#include "platform/pacer.h"
#include "platform/terminal/key_decoder.h"
#include "platform/posix/terminal_mode.h"

namespace podium {

// Keys from a descriptor: standard input, a terminal in non-canonical no-echo
// mode for the life of the keyboard, or anything else whose bytes then are the
// keys (a pipe, a file, /dev/null). At the end of input no key is ever pending.
//
// Poll is called once per record, so it asks the system at most once a
// millisecond (and reads the clock only every few polls to know when) and
// otherwise answers from the keys read before. Bytes that follow
// an Escape within kSequenceGap belong to the same key. Every call first checks
// for an end signal (see SignalGuard) and then throws EndOfRun(128 + signal).
class PosixKeyboard : public Keyboard {
 public:
  static constexpr std::chrono::milliseconds kSequenceGap{50};

  explicit PosixKeyboard(int fd);
  int Poll() override;
  int PollNow() override;
  // Blocks until a key, the end of input (kEndOfInput) or an end signal.
  int WaitKey() override;
  void CheckEndRequest() override;
  void KeepRunStatus() override { keepStatus_ = true; }
  // Called when a poll finds the process continued after a stop, once the
  // terminal's mode is taken again: the platform redraws the screen.
  void OnContinue(std::function<void()> redraw) { redraw_ = std::move(redraw); }

 private:
  // Takes the terminal again after a stop and continue.
  void TakeTerminalAgain();
  // True when an end signal is pending and the run keeps its status; throws
  // EndOfRun(128 + signal) when one is pending before that.
  bool EndSignalSeen() const;
  // Reads all that is pending, then waits out an unfinished sequence.
  void ReadPending();
  // Reads once if bytes come within `timeoutMilliseconds`; false if none came.
  bool ReadSome(int timeoutMilliseconds);
  void EndInput();
  int TakeKey();

  int fd_;
  TerminalMode mode_;
  KeyDecoder decoder_;
  KeyQueue keys_;
  bool ended_ = false;
  Pacer pacer_{kKeyPollInterval, kPollsPerClockLook};
  bool keepStatus_ = false;
  std::function<void()> redraw_;
};

}  // namespace podium
