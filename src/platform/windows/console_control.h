#pragma once

#include <windows.h>

namespace podium {

// While it lives, Ctrl-C, Ctrl-Break, closing the console window, logging off
// and shutting down ask the run to end instead of killing the process on the
// spot, so the console is restored and temporary files are removed on the way
// out. The handler only records the event and signals ConsoleEndEvent; the
// keyboard turns it into EndOfRun at its next poll, with the exit status a POSIX
// build gives for the nearest signal: 130 for Ctrl-C and Ctrl-Break (SIGINT),
// 129 for a closed console (SIGHUP), 143 for log-off and shutdown (SIGTERM).
//
// For a closed console, log-off and shutdown the system ends the process soon
// after the handler returns, so the handler waits (a few seconds at most) for
// the run to get out first.
class ConsoleControlGuard {
 public:
  ConsoleControlGuard();
  ~ConsoleControlGuard();
  ConsoleControlGuard(const ConsoleControlGuard&) = delete;
  ConsoleControlGuard& operator=(const ConsoleControlGuard&) = delete;
};

// The exit status an end request asks for, or 0 when none has come.
int PendingConsoleEnd();
// Signalled once an end request has come, so a blocking key wait can wake;
// nullptr while no guard is installed.
HANDLE ConsoleEndEvent();

}  // namespace podium
