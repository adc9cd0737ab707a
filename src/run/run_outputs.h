#pragma once

#include <memory>
#include <vector>

#include "bulletin/output_check.h"
#include "config/settings.h"
#include "platform/files.h"
#include "run/command_line.h"

namespace podium {

// Every file a run writes, in one list, the combined bulletin first. The output
// check (before the passes, and again before the files are opened), the run
// lock (beside the first), the removal of dead runs' copies and publishing
// (which refuses a file that is not on the list) all go by it. A file that a new
// option makes the run write is one more line in RunOutputs; its writer then
// only writes it and hands it to publishing.
std::vector<NamedOutput> RunOutputs(const Settings& settings, const PeriodOptions& periods,
                                    const WebOptions& web = {});

// What a run does with its outputs before it reads anything for the tables:
// checks them (CheckOutputs), takes the run lock beside the combined bulletin
// (another run holding it is 75, "another run is publishing these bulletins"),
// then, under it, tidies what dead runs left beside each. The lock is held for
// as long as the result lives.
std::unique_ptr<OutputsLock> ClaimOutputs(FileSystem& files, const Settings& settings,
                                          const std::vector<NamedOutput>& outputs);

}  // namespace podium
