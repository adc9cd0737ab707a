#pragma once

#include <optional>
#include <span>

#include "bulletin/output_check.h"
#include "run/run_context.h"

namespace podium {

// The run's dated log (--log) as one of its outputs. Each does nothing for a
// run without a log.

// The log to check with the other outputs, or nothing when its path cannot be
// written at all (a missing directory, a link that may not be followed, not a
// regular file): the log is then not written, with a warning, and the run goes
// on.
std::optional<NamedOutput> LogToCheck(RunContext& run);

// Once the outputs passed their check: opens the log, which writes the lines
// held so far; a log that cannot be opened is a warning.
void OpenCheckedLog(RunContext& run);

// After a run that ended before its log passed the check: the lines are added
// only to a log that exists already as a regular file with one name and is
// none of the files the run reads or writes (as far as the run got to know
// them; podium.cfg always). Otherwise standard error says the log was not
// written.
void AddToUncheckedLog(RunContext& run, std::span<const NamedOutput> otherOutputs);

}  // namespace podium
