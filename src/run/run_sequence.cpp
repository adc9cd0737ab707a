#include "run/run_sequence.h"

#include "bulletin/bulletin_writer.h"
#include "numbers/number_text.h"
#include "config/diagnostic_dump.h"
#include "config/settings_loader.h"
#include "platform/clock.h"
#include "platform/run_failure.h"
#include "ranking/rank_category.h"
#include "run/bbs_down_check.h"
#include "run/endings.h"
#include "run/passes.h"
#include "run/run_context.h"
#include "run/title_banner.h"
#include "bbsdata/info_file_reader.h"

namespace podium {

namespace {

// Steps 3 to 16; any failure leaves by RunFailure, the early endings by EndOfRun.
int RunSteps(RunContext& run, double runStartSeconds) {
  Environment& env = run.env;
  run.screens.StartFrame();
  run.settings = LoadSettings(env.files);
  RankTables tables(run.settings.topCount);
  LoadSystemName(env.files, run.settings);
  BbsDownTest(env.files, run.settings);

  const InfoHeader header =
      ReadInfoHeader(env.files, run.settings.info, [&] { run.screens.WorkingLine(run.settings.info); });
  if (header.tpaCount < 0 || header.tpaCount > layout::kLargestTpaCount) {
    return TpaRangeStop(run);
  }
  InfoPass(run, header, tables);
  run.screens.SearchScreen();
  UsersPass(run, tables);
  WriteBulletins(env.files, env.clock, run.settings, std::string(kTitleBanner), tables,
                 [&](int slot) { run.screens.ShowPrinting(slot); });

  const double runEndSeconds = ToSingle(env.clock.SecondsSinceMidnight());
  run.screens.ElapsedTime(ToSingle(SecondsBetween(runStartSeconds, runEndSeconds)));
  return CommonEnding(run, kExitNormal);
}

}  // namespace

int Run(Environment& env) {
  RunContext run(env);
  try {
    const double runStartSeconds = ToSingle(env.clock.SecondsSinceMidnight());
    try {
      return RunSteps(run, runStartSeconds);
    } catch (const RunFailure& failure) {
      return CommonEnding(run, failure.code());
    }
  } catch (const EndOfRun& end) {
    return end.exitStatus();
  }
}

}  // namespace podium
