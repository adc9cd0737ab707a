#include "run/run_outputs.h"

#include "run/period_outputs.h"
#include "run/web_tops.h"

namespace podium {

std::vector<NamedOutput> RunOutputs(const Settings& settings, const PeriodOptions& periods,
                                    const WebOptions& web) {
  std::vector<NamedOutput> outputs = BulletinOutputs(settings);
  for (NamedOutput& output : PeriodOutputs(periods)) {
    outputs.push_back(std::move(output));
  }
  for (NamedOutput& output : WebOutputs(web)) {
    outputs.push_back(std::move(output));
  }
  // A new output: one line here, outputs.push_back({label, path}), when its
  // option is given.
  return outputs;
}

std::unique_ptr<OutputsLock> ClaimOutputs(FileSystem& files, const Settings& settings,
                                          const std::vector<NamedOutput>& outputs) {
  CheckOutputs(files, settings, outputs);
  std::unique_ptr<OutputsLock> lock =
      files.LockOutputs(outputs.front().path, outputs.front().label);
  for (const NamedOutput& output : outputs) {
    files.TidyDeadRunCopies(output.path);
  }
  return lock;
}

}  // namespace podium
