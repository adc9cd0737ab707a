#pragma once

#include <signal.h>

#include "platform/terminal/output.h"

namespace podium {

// While it lives, SIGINT, SIGTERM and SIGHUP ask the run to end instead of killing
// the process on the spot, so the terminal is restored and temporary files are
// removed on the way out; SIGWINCH marks the terminal as resized; SIGPIPE is
// ignored, so a closed console reports an error instead of killing the process.
// The handlers only set flags and wake a waiting key read; the keyboard turns an
// end signal into EndOfRun(128 + signal number) at its next poll. Main owns the
// one guard of the process; destroying it puts back the handlers it found.
class SignalGuard {
 public:
  static constexpr int kSignalCount = 5;

  SignalGuard();
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

 private:
  struct sigaction previous_[kSignalCount];
};

// The end signal that has arrived (the first of them), or 0.
int PendingEndSignal();
// TakeResize (platform/terminal_output.h): true once for each burst of SIGWINCH.
// Readable once a signal has arrived, so a blocking wait can wake; -1 while no
// guard is installed. Whoever waits on it may drain it: the flags stay set.
int SignalWakeFd();

}  // namespace podium
