#include "run/passes.h"

#include <memory>
#include <utility>
#include <vector>

#include "bbsdata/users_file_reader.h"
#include "config/diagnostic_dump.h"
#include "run/command_line.h"
#include "run/endings.h"
#include "run/pass_workers.h"
#include "run/warnings.h"

namespace podium {

namespace {

// Opens the users file for the period figures' thread of its own, begins the
// pass's figures and starts the thread; it ends them after the last record.
void StartUsersPeriods(RunContext& run, PeriodTops& periods, PeriodThreads& threads) {
  auto mine = std::make_shared<UsersFileReader>(run.env.files, run.settings.users);
  const double recordCount = mine->recordCount();
  periods.BeginUsersPass(recordCount);
  std::vector<PassWorkers::Consumer> consumers;
  consumers.push_back([&periods, recordCount, mine](WorkerProgress& progress) {
    for (long number = 1; static_cast<double>(number) <= recordCount; ++number) {
      if (!progress.Take(number)) {
        return;
      }
      periods.TakeUsers(number, mine->RecordBytes(number));
    }
    periods.EndUsersPass();
  });
  threads.users = std::make_unique<PassWorkers>(std::move(consumers), threads.info.get());
}

}  // namespace

PassCounts InfoPass(RunContext& run, const InfoHeader& header, RankTables& tables,
                    PeriodTops* periods, PeriodThreads& threads) {
  PassCounts counts;
  InfoRecords records = OpenInfoRecords(run.env.files, run.settings.info, header);
  for (const std::string& warning :
       InfoFileWarnings(run.settings.info, header, records.fileLength())) {
    Warn(run, warning);
  }
  counts.wholeRecords = WholeInfoRecords(header, records.fileLength());
  const double recordCount = records.recordCount();
  const bool diagnosticRun = IsDiagnosticRun(ParseCommandLine(run.env.arguments).rest);
  if (periods) {
    periods->BeginInfoPass(recordCount);
  }
  const ExcludedNames excludedNames(run.settings);
  // The period figures go to a thread of their own, which reads the file for
  // itself; the pass would have taken them for every record read, before its
  // progress, and ended them after its last record.
  std::vector<PassWorkers::Consumer> consumers;
  if (periods) {
    consumers.push_back(
        [periods, recordCount,
         mine = std::make_shared<InfoRecords>(OpenInfoRecords(
             run.env.files, run.settings.info, header))](WorkerProgress& progress) {
          for (long number = 1; static_cast<double>(number) <= recordCount; ++number) {
            if (!progress.Take(number)) {
              return;
            }
            periods->TakeInfo(number, mine->ReadUserBytes(number));
          }
          periods->EndInfoPass();
        });
  }
  threads.info = std::make_unique<PassWorkers>(std::move(consumers));
  PassWorkers& workers = *threads.info;
  // Nothing reads the period figures before the bulletins, so on a night that
  // only reads the history both files' are worked out beside this pass, each
  // on its thread, and this file's may go on beside the users pass: they took
  // as long again as the passes. A new history takes this file's records
  // before the users file's, so such a night works them out in turn.
  const bool beside = periods && !periods->WritesHistory();
  if (beside) {
    StartUsersPeriods(run, *periods, threads);
  }
  // Summed here and added to the run's once: the loop then keeps the sums to
  // itself.
  ActivityTotals* const activity = run.activity;
  ActivityTotals totals;
  const auto pass = [&] {
    bool firstPoll = true;
    for (long number = 1; static_cast<double>(number) <= recordCount; ++number) {
      InfoUserRecord user = records.ReadInfoUser(number);
      ++counts.read;
      if (activity) {
        totals.TakeInfo(user);
      }
      if (number == 1 && diagnosticRun) {
        // The dump shows the settings once record 1 is read, excluded or not,
        // and never returns.
        DiagnosticDump(run.env.screen, run.env.keyboard, run.settings);
      }
      // Exclusion compares letters as capitals, so it reads the stored name.
      const bool excluded = excludedNames.Contains(user.nameText());
      workers.Reached(number);
      // An excluded record shows nothing and is not polled for Escape.
      if (excluded) {
        continue;
      }
      run.screens.ShowInfoHeading(number);
      EscapeCheck(run, Pass::kInfo, firstPoll);
      firstPoll = false;
      run.screens.ShowInfoUser(user.nameText(), user.messagesRead, user.messagesLeft);
      RankInfoRecord(tables, user);
      // Every insertion of a record compares up to the same position: the line
      // shows it once, after the record's last one.
      run.screens.ShowComparing(Pass::kInfo, tables.places());
      ++counts.ranked;
    }
  };
  if (beside) {
    workers.RunAhead(pass);
  } else {
    workers.Run(pass);
  }
  if (activity) {
    totals.CountInfoRecords(static_cast<std::uint64_t>(counts.read));
    activity->Add(totals);
  }
  return counts;
}

PassCounts UsersPass(RunContext& run, RankTables& tables, PeriodTops* periods,
                     PeriodThreads& threads) {
  PassCounts counts;
  UsersFileReader reader(run.env.files, run.settings.users);
  for (const std::string& warning : UsersFileWarnings(run.settings.users, reader.fileLength())) {
    Warn(run, warning);
  }
  counts.wholeRecords = WholeUsersRecords(reader.fileLength());
  const double recordCount = reader.recordCount();
  const ExcludedNames excludedNames(run.settings);
  if (periods && !threads.users) {
    StartUsersPeriods(run, *periods, threads);
  } else if (!threads.users) {
    threads.users = std::make_unique<PassWorkers>(std::vector<PassWorkers::Consumer>{});
  }
  PassWorkers& workers = *threads.users;
  run.screens.BeginUsersProgress(run.settings.users, recordCount);
  ActivityTotals* const activity = run.activity;
  ActivityTotals totals;
  workers.Run([&] {
    for (long number = 1; static_cast<double>(number) <= recordCount; ++number) {
      EscapeCheck(run, Pass::kUsers, number == 1);
      const UserRecord record = reader.Read(number);
      ++counts.read;
      if (activity) {
        totals.TakeUsers(record);
      }
      const bool excluded =
          record.deleteFlag == 'Y' || excludedNames.Contains(record.nameText());
      workers.Reached(number);
      // Every record shows its name and city, excluded or not.
      run.screens.ShowNameAndCity(record);
      if (excluded) {
        continue;
      }
      RankUsersRecord(tables, record, run.settings.slToExc);
      run.screens.ShowComparing(Pass::kUsers, tables.places());
      run.screens.UsersProgress(number);
      ++counts.ranked;
    }
  });
  if (activity) {
    totals.CountUsersRecords(static_cast<std::uint64_t>(counts.read));
    activity->Add(totals);
  }
  return counts;
}

}  // namespace podium
