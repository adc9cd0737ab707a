#include "run/run_sequence.h"

#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "bbsdata/info_file_reader.h"
#include "bulletin/bulletin_writer.h"
#include "bulletin/output_check.h"
#include "config/diagnostic_dump.h"
#include "config/setting_names.h"
#include "config/settings_loader.h"
#include "history/period_dates.h"
#include "numbers/clock_text.h"
#include "numbers/number_text.h"
#include "platform/clock.h"
#include "platform/message_path.h"
#include "platform/run_failure.h"
#include "platform/title_banner.h"
#include "ranking/rank_category.h"
#include "run/all_nodes_down.h"
#include "run/command_line.h"
#include "run/diagnosis.h"
#include "run/endings.h"
#include "run/passes.h"
#include "run/period_outputs.h"
#include "run/run_context.h"
#include "run/run_log.h"
#include "run/run_outputs.h"
#include "run/warnings.h"
#include "run/web_tops.h"

namespace podium {

namespace {

// The one line a good run leaves in the log: what it wrote, what it read and
// ranked, and how long it took. The history is among what it wrote only on a
// night that rewrote it.
std::string RunSummary(const Settings& settings, const PeriodOptions& periods, bool historyWritten,
                       const std::array<long, kPeriodCount>& leftOut,
                       const std::vector<NamedOutput>& web, const PassCounts& info,
                       const PassCounts& users, double seconds) {
  auto counts = [](const std::string& path, const PassCounts& c) {
    return MessagePath(path) + " " + std::to_string(c.read) + " records read, " +
           std::to_string(c.ranked) + " ranked";
  };
  char time[32];
  std::snprintf(time, sizeof time, "%.2f", seconds);
  std::string periodFiles;
  for (const auto* paths : {&periods.bulletins, &periods.lastBulletins}) {
    for (const std::string& path : *paths) {
      if (!path.empty()) {
        periodFiles += ", " + MessagePath(path) + " and its .0 to .3";
      }
    }
  }
  if (historyWritten) {
    periodFiles += ", history " + MessagePath(periods.history);
  }
  for (const NamedOutput& output : web) {
    periodFiles += ", " + output.label.substr(2) + " " + MessagePath(output.path);
  }
  // The records each asked period left out, their users' names shared.
  std::string leftOutCounts;
  static constexpr const char* kNouns[kPeriodCount] = {"week", "month", "year"};
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    if (!periods.bulletins[p].empty()) {
      leftOutCounts += (leftOutCounts.empty() ? "; records left out, names shared: " : ", ") +
                       std::string(kNouns[p]) + " " + std::to_string(leftOut[p]);
    }
  }
  return "wrote " + MessagePath(settings.bull) + ", podium.0, podium.1, podium.2, podium.3" +
         periodFiles + "; " + counts(settings.info, info) + "; " + counts(settings.users, users) +
         leftOutCounts + "; " + time + " seconds";
}

// The run's steps in their order, from the start frame to the common ending,
// whose exit status it returns. A step that fails throws RunFailure, which Run
// gives to the failure ending; an early ending (the TPA-range stop, Escape, the
// diagnostic dump, an end signal) throws EndOfRun once its screen, if it has
// one, is shown.
int RunSteps(RunContext& run, double runStartSeconds, const CalendarDate& runStartDate) {
  Environment& env = run.env;
  const CommandLine commandLine = ParseCommandLine(env.arguments);
  const PeriodOptions& periodOptions = commandLine.periods;
  run.strict = commandLine.strict;
  run.screens.ShowStartFrame();
  std::vector<std::string> settingWarnings;
  run.settings = LoadSettings(env.files, &run.subject, &settingWarnings);
  run.subject.clear();
  for (const std::string& warning : settingWarnings) {
    Warn(run, warning);
  }
  RankTables tables(run.settings.topCount);
  run.subject = SettingName(kDatLine);
  run.subjectPath = run.settings.dat;
  LoadSystemName(env.files, run.settings);
  run.subject = SettingName(kUsersLine);
  run.subjectPath = run.settings.users;
  const std::string partialTest = BbsDownTest(env.files, run.settings);
  if (!partialTest.empty()) {
    Warn(run, PartialTestWarning(partialTest));
  }
  // The check of the outputs and the run lock name the settings in their own
  // details.
  run.subject.clear();
  run.subjectPath.clear();
  // The log is checked with the run's outputs, but appended to, not published.
  std::vector<NamedOutput> outputs = RunOutputs(run.settings, periodOptions, commandLine.web);
  if (std::optional<NamedOutput> log = LogToCheck(run)) {
    outputs.push_back(std::move(*log));
  }
  const std::unique_ptr<OutputsLock> outputsLock = ClaimOutputs(env.files, run.settings, outputs);
  OpenCheckedLog(run);
  // On the heap: its nine sets of rank tables would take more stack than a
  // Windows thread has.
  std::unique_ptr<PeriodTops> periods;
  if (periodOptions.anyPeriod()) {
    // The history holds its dates with four-digit years.
    if (!IsValidDate(runStartDate)) {
      run.subject = "the system clock";
      throw RunFailure(kOverflow, "today is " + ClockDate(runStartDate) +
                                      ", past the last date a history holds (12-31-9999)");
    }
    run.subject = "--history";
    run.subjectPath = periodOptions.history;
    periods = std::make_unique<PeriodTops>(env.files, periodOptions, run.settings, runStartDate,
                                           [&](const std::string& warning) { Warn(run, warning); });
  }
  PeriodTops* const periodTops = periods.get();
  std::optional<WebTopsRun> web;
  if (commandLine.web.any()) {
    run.subject = "--activity";
    run.subjectPath = commandLine.web.activity;
    web.emplace(env.files, commandLine.web, runStartDate);
    run.activity = &web->totals();
  }

  run.subject = SettingName(kInfoLine);
  run.subjectPath = run.settings.info;
  const InfoHeader header = ReadInfoHeader(env.files, run.settings.info,
                                           [&] { run.screens.ShowWorkingLine(run.settings.info); });
  if (!IsReadTpaCount(header.tpaCount)) {
    TpaRangeStop(run, header.tpaCount);
  }
  const PassCounts info = InfoPass(run, header, tables, periodTops);
  run.screens.SearchScreen();
  run.subject = SettingName(kUsersLine);
  run.subjectPath = run.settings.users;
  const PassCounts users = UsersPass(run, tables, periodTops);
  if (periods) {
    periods->EndPasses();
  }
  for (const std::string& warning : RecordCountWarnings(users.wholeRecords, info.wholeRecords)) {
    Warn(run, warning);
  }
  // The bulletins open several files; a failure there is named by its path.
  run.subject.clear();
  run.subjectPath.clear();
  const std::vector<PeriodBulletins> periodBulletins =
      periods ? PeriodBulletinsOf(*periods, periodOptions) : std::vector<PeriodBulletins>{};
  const std::vector<ReplacementFile*> history =
      periods ? periods->FinishHistory() : std::vector<ReplacementFile*>{};
  std::vector<ReplacementFile*> alsoPublished = history;
  if (web) {
    const std::vector<ReplacementFile*> webFiles =
        web->Write(run.settings, env.clock, tables, periodBulletins);
    alsoPublished.insert(alsoPublished.end(), webFiles.begin(), webFiles.end());
  }
  WriteBulletins(
      env.files, env.clock, run.settings, std::string(kTitleBanner), tables, periodBulletins,
      outputs, alsoPublished, [&](int slot) { run.screens.ShowPrinting(slot); },
      PublishLog{env.diagnostics, DiagnosisText,
                 [&](const std::string& warning) { Warn(run, warning); }},
      [&] {
        // The last moment an end signal can stop the run with nothing
        // published; after it the run finishes publishing and its
        // status is its own.
        env.keyboard.CheckEndRequest();
        env.keyboard.KeepRunStatus();
      });

  const double runEndSeconds = ToSingle(env.clock.SecondsSinceMidnight());
  const double elapsed = ToSingle(SecondsBetween(runStartSeconds, runEndSeconds));
  run.screens.ShowElapsedTime(elapsed);
  env.diagnostics.Summary(
      RunSummary(run.settings, periodOptions, !history.empty(),
                 periods ? periods->leftOut() : std::array<long, kPeriodCount>{},
                 WebOutputs(commandLine.web), info, users, elapsed));
  return CommonEnding(run, kExitNormal);
}

// The run from its first clock reading to its ending: its exit status.
int RunToItsEnd(RunContext& run) {
  Environment& env = run.env;
  try {
    const double runStartSeconds = ToSingle(env.clock.SecondsSinceMidnight());
    // The day the run began decides the periods, whenever it ends.
    const CalendarDate runStartDate = env.clock.Today();
    int failureCode = 0;
    std::string diagnosis;
    try {
      return RunSteps(run, runStartSeconds, runStartDate);
    } catch (const RunFailure& failure) {
      failureCode = failure.code();
      diagnosis =
          FailureDiagnosis(failureCode, run.subject, run.subjectPath, run.settings, failure.what());
    } catch (const std::bad_alloc&) {
      failureCode = kOutOfMemory;
      diagnosis = FailureDiagnosis(kOutOfMemory, run.subject, run.subjectPath, run.settings,
                                   "no memory left for the run");
    }
    // A failed run ends with its failure's status, whatever signal comes now.
    env.keyboard.KeepRunStatus();
    return FailureEnding(run, failureCode, diagnosis);
  } catch (const EndOfRun& end) {
    // Every early ending, whatever step it came from.
    if (end.exitStatus() != 0) {
      env.diagnostics.Line(end.reason().empty() ? EndDiagnosis(end.exitStatus()) : end.reason());
    }
    return end.exitStatus();
  }
}

int RunLogged(Environment& env, DatedLog* log) {
  RunContext run(env);
  run.log = log;
  const int status = RunToItsEnd(run);
  AddToUncheckedLog(run, PeriodOutputs(ParseCommandLine(env.arguments).periods));
  return status;
}

}  // namespace

int Run(Environment& env) {
  const CommandLine line = ParseCommandLine(env.arguments);
  if (line.log.empty()) {
    return RunLogged(env, nullptr);
  }
  // Dated when the run began, however long it takes.
  DatedLog log(env.diagnostics, "--log", line.log, IsoDateTime(env.clock.Today(), env.clock.Now()));
  Environment logged{env.files,  env.screen, env.keyboard,  env.clock,          env.speaker,
                     env.memory, log,        env.arguments, env.screenIsWatched};
  return RunLogged(logged, &log);
}

}  // namespace podium
