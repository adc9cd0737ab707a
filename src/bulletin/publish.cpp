#include "bulletin/publish.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/run_failure.h"

namespace podium {

namespace {

// Puts back every file and returns the paths of those that stayed new.
std::vector<std::string> PutBackAll(std::span<ReplacementFile* const> files) {
  std::vector<std::string> leftNew;
  for (ReplacementFile* file : files) {
    try {
      file->PutBack();
    } catch (const RunFailure&) {
      leftNew.push_back(file->path());
    }
  }
  for (ReplacementFile* file : files) {
    try {
      file->SyncDirectory();
    } catch (const RunFailure&) {
      // The files are back under their names; only their durability is in doubt,
      // and nothing more can be done about it here.
    }
  }
  return leftNew;
}

void ReportLeftNew(const std::vector<std::string>& leftNew, const RunFailure& failure,
                   const PublishLog& log) {
  if (leftNew.empty()) {
    return;
  }
  std::string names;
  for (const std::string& name : leftNew) {
    names.append(names.empty() ? "" : ", ").append(name);
  }
  log.diagnostics.Line(log.errorText(failure.code()) +
                       ": putting back the old bulletins failed, these are new: " + names);
}

}  // namespace

void PublishAll(std::span<ReplacementFile* const> files, std::span<const NamedOutput> outputs,
                const PublishLog& log, const std::function<void()>& atCommitPoint) {
  for (const ReplacementFile* file : files) {
    if (std::none_of(outputs.begin(), outputs.end(),
                     [&](const NamedOutput& output) { return output.path == file->path(); })) {
      throw RunFailure(kInternalError,
                       file->path() +
                           ": written, but not one of the run's outputs (add it to "
                           "their list), so it was not checked or tidied as they are");
    }
  }
  bool ownerReported = false;
  for (ReplacementFile* file : files) {
    const std::string ownerLost = file->Seal();
    if (!ownerLost.empty() && !ownerReported) {
      log.diagnostics.Line("owner or group of a replaced bulletin not kept: " + ownerLost);
      ownerReported = true;
    }
  }
  // Before the commit point nothing is replaced yet: whatever ends the run here
  // (a failure, an end signal) leaves every old file under its own name.
  try {
    for (ReplacementFile* file : files) {
      file->KeepOld();
    }
    atCommitPoint();
  } catch (...) {
    PutBackAll(files);
    throw;
  }
  try {
    for (ReplacementFile* file : files) {
      file->Install();
    }
    for (ReplacementFile* file : files) {
      file->SyncDirectory();
    }
  } catch (const RunFailure& failure) {
    ReportLeftNew(PutBackAll(files), failure, log);
    throw;
  } catch (...) {
    PutBackAll(files);
    throw;
  }
  for (ReplacementFile* file : files) {
    file->DropOld();
  }
}

}  // namespace podium
