#include "run/passes.h"

#include <memory>
#include <utility>
#include <vector>

#include "bbsdata/users_file_reader.h"
#include "config/diagnostic_dump.h"
#include "run/command_line.h"
#include "run/endings.h"
#include "run/pass_workers.h"

namespace podium {

PassCounts InfoPass(RunContext& run, const InfoHeader& header, RankTables& tables,
                    PeriodTops* periods, std::unique_ptr<PassWorkers>& periodsGoingOn) {
  PassCounts counts;
  InfoRecords records = OpenInfoRecords(run.env.files, run.settings.info, header);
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
            periods->TakeInfo(number, mine->ReadInfoUser(number));
          }
          periods->EndInfoPass();
        });
  }
  auto workers = std::make_unique<PassWorkers>(std::move(consumers));
  const auto pass = [&] {
    bool firstPoll = true;
    for (long number = 1; static_cast<double>(number) <= recordCount; ++number) {
      InfoUserRecord user = records.ReadInfoUser(number);
      ++counts.read;
      if (number == 1 && diagnosticRun) {
        // The dump shows the settings once record 1 is read, excluded or not,
        // and never returns.
        DiagnosticDump(run.env.screen, run.env.keyboard, run.settings);
      }
      // Exclusion compares letters as capitals, so it reads the stored name.
      const bool excluded = excludedNames.Contains(user.nameText());
      workers->Reached(number);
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
  if (periods && !periods->WritesHistory()) {
    // Nothing reads the figures of this file before the bulletins, so on a
    // night that only reads the history they may go on beside the users pass:
    // the thread that works them out took as long again as this pass.
    workers->RunAhead(pass);
    periodsGoingOn = std::move(workers);
  } else {
    // A new history takes this file's records before the users file's.
    workers->Run(pass);
  }
  return counts;
}

PassCounts UsersPass(RunContext& run, RankTables& tables, PeriodTops* periods,
                     PassWorkers* infoPeriods) {
  PassCounts counts;
  UsersFileReader reader(run.env.files, run.settings.users);
  const double recordCount = reader.recordCount();
  const ExcludedNames excludedNames(run.settings);
  if (periods) {
    periods->BeginUsersPass(recordCount);
  }
  std::vector<PassWorkers::Consumer> consumers;
  if (periods) {
    consumers.push_back(
        [periods, recordCount,
         mine = std::make_shared<UsersFileReader>(run.env.files, run.settings.users)](
            WorkerProgress& progress) {
          for (long number = 1;
               static_cast<double>(number) <= recordCount && progress.Take(number); ++number) {
            periods->TakeUsers(number, mine->Read(number));
          }
        });
  }
  PassWorkers workers(std::move(consumers), infoPeriods);
  run.screens.BeginUsersProgress(run.settings.users, recordCount);
  workers.Run([&] {
    for (long number = 1; static_cast<double>(number) <= recordCount; ++number) {
      EscapeCheck(run, Pass::kUsers, number == 1);
      const UserRecord record = reader.Read(number);
      ++counts.read;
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
  if (periods) {
    periods->EndUsersPass();
  }
  return counts;
}

}  // namespace podium
