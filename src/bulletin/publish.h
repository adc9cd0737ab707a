#pragma once

#include <functional>
#include <span>
#include <string>

#include "bulletin/output_check.h"
#include "platform/diagnostics.h"
#include "platform/files.h"

namespace podium {

// Where publishing tells what the run's ending does not: an owner that could not
// be kept, and the files left new when putting back failed. `errorText` gives a
// failure code's text ("75 Path/File Access Error") for lines in the form
// "<code> <text>: <what>".
struct PublishLog {
  Diagnostics& diagnostics;
  std::function<std::string(int code)> errorText;
};

// Moves every written file into place, all or none. Everything that can fail is
// done first: each file is sealed (written out, owner and mode set, synced) and
// the file it replaces is kept under a temporary name, which is also where a
// target that cannot be replaced shows itself. Then `atCommitPoint` runs (it may
// end the run by throwing: nothing is published yet), then every file is
// installed and every directory synced. A failure there puts back every file
// already replaced and rethrows; only when putting back fails too are some files
// left new, and those are named on the log. On return all files are new and
// durable.
//
// Only the run's outputs are published: each file's path must be one of
// `outputs` (the run's list of them, run/run_outputs.h, which the output check,
// the run lock and the cleanup go by too). A file that is not is an internal
// error (51), found before anything is sealed.
void PublishAll(std::span<ReplacementFile* const> files, std::span<const NamedOutput> outputs,
                const PublishLog& log, const std::function<void()>& atCommitPoint);

}  // namespace podium
