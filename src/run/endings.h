#pragma once

#include <string>
#include <string_view>

#include "run/console_screens.h"
#include "run/run_context.h"

namespace podium {

// Exit statuses of the endings that are not a failure's own code.
constexpr int kExitNormal = 0;
constexpr int kExitTpaRange = 65;
constexpr int kExitAborted = 130;
// A warning of a run asked to be strict (--strict): it fails, and publishes
// nothing. One of the statuses below 50 that are this program's own, as the
// usage's 2 is; the error text table's code 3 is never the run's.
constexpr int kExitStrict = 3;

// The TPA-range stop's line below kSupportLine: what to send the developers.
constexpr std::string_view kSupportLineTwo =
    "Please report problems to the Podium developers with your USERS.INF header.";

// How a run ends. A run that got to its end and a failed run both end in
// CommonEnding, which returns the exit status to Run. Every early ending (the
// TPA-range stop, a node that holds a file, Escape, the diagnostic dump, an end
// signal) shows its own screen, if it has one, and throws EndOfRun with its
// status and its log line; Run catches it, writes the line and returns the status.

// The ending of a normal run (code 0) or a failed one: the failure's text, the
// product notice, the "Finished!" line and the closing wait. Returns the process
// exit status: the failure code (0 for a normal run).
int CommonEnding(RunContext& run, int failureCode);

// The ending of a failed run: logs `diagnosis` and ends in CommonEnding, except
// for a code of 70 (a BBS node holds a file), which ends in NodeUpEnding.
// Returns the exit status: the failure code.
int FailureEnding(RunContext& run, int failureCode, const std::string& diagnosis);

// The operator message for a BBS node that is up; throws EndOfRun(70) with
// `diagnosis` as its log line. There is no closing wait: the SysOp has to bring
// the nodes down first.
[[noreturn]] void NodeUpEnding(RunContext& run, const std::string& diagnosis);

// The stop for a users-information header with an unsupported TPA count: its
// screen, then EndOfRun(kExitTpaRange) with a log line naming the Info setting
// and the count.
[[noreturn]] void TpaRangeStop(RunContext& run, int tpaCount);

// Takes one pending key of the pass; on Escape shows the abort screen and throws
// EndOfRun(kExitAborted). `first` asks the system rather than the key queue.
// The abort of EscapeCheck.
[[noreturn]] void AbortOnEscape(RunContext& run, Pass pass);
// Inline, with the abort out of line, since it runs once per record.
inline void EscapeCheck(RunContext& run, Pass pass, bool first) {
  Keyboard& keyboard = run.env.keyboard;
  if (first ? keyboard.PollNow() == kEscapeKey : keyboard.PollTakesEscape()) {
    AbortOnEscape(run, pass);
  }
}

}  // namespace podium
