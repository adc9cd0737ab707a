#pragma once

#include "run/console_screens.h"
#include "run/run_context.h"

namespace podium {

// Exit statuses of the endings that are not a failure's own code.
constexpr int kExitNormal = 0;
constexpr int kExitTpaRange = 65;
constexpr int kExitAborted = 130;

// The one ending of every run, normal (code 0) or failed: the failure's text,
// the product notice, the "Finished!" line and the closing wait. A code of 70
// means a BBS node holds a file: the operator message instead. Returns the
// process exit status: the failure code (0 for a normal run).
int CommonEnding(RunContext& run, int failureCode);

// The stop for a users-information header with an unsupported TPA count.
// Returns the exit status.
int TpaRangeStop(RunContext& run);

// The diagnosis line of that stop, naming the Info setting and the count.
void TpaRangeDiagnosis(RunContext& run, int tpaCount);

// Takes one pending key of the pass; on Escape shows the abort screen and throws
// EndOfRun(kExitAborted). `first` asks the system rather than the key queue.
void EscapeCheck(RunContext& run, Pass pass, bool first);

}  // namespace podium
