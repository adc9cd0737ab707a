#include "run/run_log.h"

#include "platform/run_failure.h"

namespace podium {

std::optional<NamedOutput> LogToCheck(RunContext& run) {
  if (run.log == nullptr) {
    return std::nullopt;
  }
  try {
    run.env.files.IdentifyOutput(run.log->path(), run.log->label());
  } catch (const RunFailure& failure) {
    run.log->NotWritten(failure.what());
    return std::nullopt;
  }
  return NamedOutput{run.log->label(), run.log->path()};
}

void OpenCheckedLog(RunContext& run) {
  if (run.log == nullptr || run.log->decided()) {
    return;
  }
  try {
    run.log->Open(run.env.files.OpenAppend(run.log->path(), run.log->label(), false));
  } catch (const RunFailure& failure) {
    run.log->NotWritten(failure.what());
  }
}

void AddToUncheckedLog(RunContext& run, std::span<const NamedOutput> otherOutputs) {
  if (run.log == nullptr || run.log->decided()) {
    return;
  }
  const std::string why = "the run ended before the log passed the check of its outputs";
  FileSystem& files = run.env.files;
  try {
    // Looked up before it is opened: a file the run reads is never opened to
    // be written, not even to find out.
    const FileIdentity found = files.IdentifyOutput(run.log->path(), run.log->label());
    if (!found.exists) {
      run.log->NotWritten(why + ", and only a run that gets that far makes a new log");
      return;
    }
    const std::string met = FileMet(files, run.settings, otherOutputs, found);
    if (!met.empty()) {
      run.log->NotWritten(why + ", and it is the same file as " + met);
      return;
    }
    std::unique_ptr<AppendFile> file = files.OpenAppend(run.log->path(), run.log->label(), true);
    if (!(file->identity().file == found.file)) {
      run.log->NotWritten(why + ", and it was replaced while it was opened");
      return;
    }
    run.log->Open(std::move(file));
  } catch (const RunFailure& failure) {
    run.log->NotWritten(why + ": " + failure.what());
  }
}

}  // namespace podium
