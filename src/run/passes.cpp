#include "run/passes.h"

#include "bbsdata/users_file_reader.h"
#include "config/diagnostic_dump.h"
#include "run/command_line.h"
#include "run/endings.h"
#include "run/warnings.h"

namespace podium {

PassCounts InfoPass(RunContext& run, const InfoHeader& header, RankTables& tables,
                    PeriodTops* periods) {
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
    periods->info().Begin(recordCount);
  }
  const ExcludedNames excludedNames(run.settings);
  // Summed here and added to the run's once: the loop then keeps the sums to
  // itself.
  ActivityTotals* const activity = run.activity;
  ActivityTotals totals;
  bool firstPoll = true;
  for (long number = 1; static_cast<double>(number) <= recordCount; ++number) {
    const InfoRecords::UserBytes bytes = records.ReadUserBytes(number);
    const InfoUserRecord user = InfoRecords::DecodeUser(bytes);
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
    // Every record counts in the periods, excluded or not: the bytes just
    // read, before anything else is read.
    if (periods) {
      periods->info().Take(number, bytes);
    }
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
  if (periods) {
    periods->info().End(records);
  }
  if (activity) {
    totals.CountInfoRecords(static_cast<std::uint64_t>(counts.read));
    activity->Add(totals);
  }
  return counts;
}

PassCounts UsersPass(RunContext& run, RankTables& tables, PeriodTops* periods) {
  PassCounts counts;
  UsersFileReader reader(run.env.files, run.settings.users);
  for (const std::string& warning : UsersFileWarnings(run.settings.users, reader.fileLength())) {
    Warn(run, warning);
  }
  counts.wholeRecords = WholeUsersRecords(reader.fileLength());
  const double recordCount = reader.recordCount();
  const ExcludedNames excludedNames(run.settings);
  if (periods) {
    periods->users().Begin(recordCount);
  }
  run.screens.BeginUsersProgress(run.settings.users, recordCount);
  ActivityTotals* const activity = run.activity;
  ActivityTotals totals;
  for (long number = 1; static_cast<double>(number) <= recordCount; ++number) {
    EscapeCheck(run, Pass::kUsers, number == 1);
    const UsersFileReader::Bytes bytes = reader.RecordBytes(number);
    const UserRecord record = UsersFileReader::Decode(bytes);
    ++counts.read;
    if (activity) {
      totals.TakeUsers(record);
    }
    const bool excluded = record.deleteFlag == 'Y' || excludedNames.Contains(record.nameText());
    if (periods) {
      periods->users().Take(number, bytes);
    }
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
  if (periods) {
    periods->users().End(reader);
  }
  if (activity) {
    totals.CountUsersRecords(static_cast<std::uint64_t>(counts.read));
    activity->Add(totals);
  }
  return counts;
}

}  // namespace podium
