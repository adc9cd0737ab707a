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
  try {
    std::unique_ptr<AppendFile> file =
        run.env.files.OpenAppend(run.log->path(), run.log->label(), true);
    const std::string met = FileMet(run.env.files, run.settings, otherOutputs, file->identity());
    if (!met.empty()) {
      run.log->NotWritten(why + ", and it is the same file as " + met);
      return;
    }
    run.log->Open(std::move(file));
  } catch (const RunFailure& failure) {
    run.log->NotWritten(failure.code() == kFileNotFound
                            ? why + ", and only a run that gets that far makes a new log"
                            : why + ": " + failure.what());
  }
}

}  // namespace podium
