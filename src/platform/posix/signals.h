#pragma once

#include <signal.h>
#include <termios.h>

#include <csignal>

#include "platform/terminal/output.h"

namespace podium {

// While it lives, SIGINT, SIGTERM, SIGHUP and SIGQUIT ask the run to end instead
// of killing the process on the spot, so the terminal is restored and temporary
// files are removed on the way out; SIGWINCH marks the terminal as resized;
// SIGPIPE is ignored, so a closed console reports an error instead of killing the
// process, and so is SIGXFSZ, so a file grown past the system's limit is a full
// disk (61) rather than a killed run. The handlers are installed without
// SA_RESTART, so a signal also ends a write blocked on a full pipe; every caller
// retries EINTR. They only set flags and wake a waiting key read; the keyboard
// turns an end signal into EndOfRun(128 + signal number) at its next poll.
//
// SIGTSTP (Ctrl-Z) is the one handler that does more: it gives the terminal back
// as it was (its mode and a visible cursor), with async-signal-safe calls only,
// and stops the process; SIGCONT marks it continued, and the next poll takes the
// terminal again and redraws the screen. Where SIGTSTP was ignored (no job
// control) it stays ignored.
//
// Main owns the one guard of the process; destroying it puts back the handlers
// it found.
class SignalGuard {
 public:
  static constexpr int kSignalCount = 9;

  SignalGuard();
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

 private:
  struct sigaction previous_[kSignalCount];
};

// The end signal that has arrived (the first of them), or 0.
int PendingEndSignal();
// TakeResize (platform/terminal/output.h): true once for each burst of SIGWINCH.
// Readable once a signal has arrived, so a blocking wait can wake; -1 while no
// guard is installed. Whoever waits on it may drain it: the flags stay set.
int SignalWakeFd();

// True once after the process was continued from a stop.
bool TakeContinued();
// Nonzero from an end signal or a continue until TakeContinued finds no
// continue left to take (an end signal keeps it nonzero): while it is zero,
// PendingEndSignal is 0 and TakeContinued would be false.
const volatile std::sig_atomic_t& SignalAttention();
// What the stop handler puts back on the terminal `fd` before the process
// stops: `saved` as its mode (nullptr: none), and a visible cursor on the
// terminal output `cursorFd` (-1: none). The objects that changed the terminal
// register these and clear them when they give the terminal back.
void SetModeToRestoreOnStop(int fd, const struct termios* saved);
void SetCursorToShowOnStop(int cursorFd);

}  // namespace podium
