#include "run/passes.h"

#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "bbsdata/users_file_reader.h"
#include "config/diagnostic_dump.h"
#include "run/command_line.h"
#include "run/endings.h"
#include "run/pass_workers.h"
#include "run/rising_values.h"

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
      periods.TakeUsers(number, mine->Read(number));
    }
    periods.EndUsersPass();
  });
  threads.users = std::make_unique<PassWorkers>(std::move(consumers), threads.info.get());
}

// How a pass ranks its records: on its own thread while it looks whether their
// values rise (RisingValues), then on its own thread or, for rising values,
// beside it. Each is a loop of its own, so no record pays for the choice.
enum class Ranking { kProbing, kHere, kAside };

// Whether the machine has cores to spare for ranking beside a pass: the pass's
// own, and one for each of the users file's halves and for a period thread.
// With fewer, the threads' second reading of the file would cost more than
// the ranking they take over.
bool CoresToSpareForRanking() {
  static const bool spare = std::thread::hardware_concurrency() >= 4;
  return spare;
}

// From record `first` on, the pass's all-time ranking goes to threads of
// their own, each reading the file for itself: the information file's two
// tables on one, the users file's in their two halves on two. For input whose
// values rise (RisingValues), where every record enters every table; the
// second reading of the file costs more than the ranking of any other input.
void RankInfoAside(RunContext& run, const InfoHeader& header, RankTables& tables,
                   PassWorkers& workers, long first, double recordCount) {
  workers.Add(
      [&tables, first, recordCount, excluded = std::make_shared<ExcludedNames>(run.settings),
       mine = std::make_shared<InfoRecords>(
           OpenInfoRecords(run.env.files, run.settings.info, header))](WorkerProgress& progress) {
        for (long number = first;
             static_cast<double>(number) <= recordCount && progress.Take(number); ++number) {
          const InfoUserRecord user = mine->ReadInfoUser(number);
          if (!excluded->Contains(user.nameText())) {
            RankInfoRecord(tables, user);
          }
        }
      },
      first);
}

void RankUsersAside(RunContext& run, RankTables& tables, PassWorkers& workers, long first,
                    double recordCount) {
  const auto half = [&](auto rank) {
    return [rank, first, recordCount, excluded = std::make_shared<ExcludedNames>(run.settings),
            mine = std::make_shared<UsersFileReader>(run.env.files, run.settings.users)](
               WorkerProgress& progress) {
      for (long number = first;
           static_cast<double>(number) <= recordCount && progress.Take(number); ++number) {
        const UserRecord record = mine->Read(number);
        if (record.deleteFlag != 'Y' && !excluded->Contains(record.nameText())) {
          rank(record);
        }
      }
    };
  };
  workers.Add(half([&tables, slToExc = run.settings.slToExc](const UserRecord& record) {
                RankUsersDownloadsAndCalls(tables, record, slToExc);
              }),
              first);
  workers.Add(half([&tables](const UserRecord& record) { RankUsersUploads(tables, record); }),
              first);
}

}  // namespace

PassCounts InfoPass(RunContext& run, const InfoHeader& header, RankTables& tables,
                    PeriodTops* periods, PeriodThreads& threads) {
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
  PassCounts passCounts;
  bool firstPoll = true;
  RisingValues<2> rising;
  // The records from `number` on, ranked as `kRanking` says; returns the
  // record it stopped before: while probing, the one after the record that
  // ends the look.
  const auto passRecords = [&]<Ranking kRanking>(long number) {
    for (; static_cast<double>(number) <= recordCount; ++number) {
      InfoUserRecord user = records.ReadInfoUser(number);
      ++passCounts.read;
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
      if constexpr (kRanking != Ranking::kAside) {
        RankInfoRecord(tables, user);
      }
      // Every insertion of a record compares up to the same position: the line
      // shows it once, after the record's last one.
      run.screens.ShowComparing(Pass::kInfo, tables.places());
      ++passCounts.ranked;
      if constexpr (kRanking == Ranking::kProbing) {
        rising.Note({user.messagesRead, user.messagesLeft});
        if (!rising.Looking()) {
          return number + 1;
        }
      }
    }
    return number;
  };
  const auto pass = [&] {
    const long next = passRecords.template operator()<Ranking::kProbing>(1);
    if (rising.Rose() && CoresToSpareForRanking()) {
      RankInfoAside(run, header, tables, workers, next, recordCount);
      passRecords.template operator()<Ranking::kAside>(next);
    } else {
      passRecords.template operator()<Ranking::kHere>(next);
    }
    counts = passCounts;
  };
  if (beside) {
    workers.RunAhead(pass);
  } else {
    workers.Run(pass);
  }
  return counts;
}

PassCounts UsersPass(RunContext& run, RankTables& tables, PeriodTops* periods,
                     PeriodThreads& threads) {
  PassCounts counts;
  UsersFileReader reader(run.env.files, run.settings.users);
  const double recordCount = reader.recordCount();
  const ExcludedNames excludedNames(run.settings);
  if (periods && !threads.users) {
    StartUsersPeriods(run, *periods, threads);
  } else if (!threads.users) {
    // The first pass's threads, if it had any, have finished.
    threads.users = std::make_unique<PassWorkers>(std::vector<PassWorkers::Consumer>{});
  }
  PassWorkers& workers = *threads.users;
  run.screens.BeginUsersProgress(run.settings.users, recordCount);
  PassCounts passCounts;
  RisingValues<5> rising;
  const auto records = [&]<Ranking kRanking>(long number) {
    for (; static_cast<double>(number) <= recordCount; ++number) {
      EscapeCheck(run, Pass::kUsers, number == 1);
      const UserRecord record = reader.Read(number);
      ++passCounts.read;
      const bool excluded =
          record.deleteFlag == 'Y' || excludedNames.Contains(record.nameText());
      workers.Reached(number);
      // Every record shows its name and city, excluded or not.
      run.screens.ShowNameAndCity(record);
      if (excluded) {
        continue;
      }
      if constexpr (kRanking != Ranking::kAside) {
        RankUsersRecord(tables, record, run.settings.slToExc);
      }
      run.screens.ShowComparing(Pass::kUsers, tables.places());
      run.screens.UsersProgress(number);
      ++passCounts.ranked;
      if constexpr (kRanking == Ranking::kProbing) {
        rising.Note({record.downloadBytes, static_cast<double>(record.downloads),
                            record.uploadBytes, static_cast<double>(record.uploads),
                            static_cast<double>(record.timesOn)});
        if (!rising.Looking()) {
          return number + 1;
        }
      }
    }
    return number;
  };
  workers.Run([&] {
    const long next = records.template operator()<Ranking::kProbing>(1);
    if (rising.Rose() && CoresToSpareForRanking()) {
      RankUsersAside(run, tables, workers, next, recordCount);
      records.template operator()<Ranking::kAside>(next);
    } else {
      records.template operator()<Ranking::kHere>(next);
    }
    counts = passCounts;
  });
  return counts;
}

}  // namespace podium
