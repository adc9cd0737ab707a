#include "run/configuration_check.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "bbsdata/info_file_reader.h"
#include "bbsdata/users_file_reader.h"
#include "bulletin/output_check.h"
#include "bulletin/text_copy.h"
#include "config/setting_names.h"
#include "config/settings_loader.h"
#include "config/text_settings.h"
#include "numbers/clock_text.h"
#include "numbers/number_text.h"
#include "platform/run_failure.h"
#include "run/all_nodes_down.h"
#include "run/diagnosis.h"
#include "run/endings.h"
#include "run/period_outputs.h"
#include "run/run_outputs.h"
#include "run/warnings.h"
#include "run/web_tops.h"

namespace podium {

namespace {

// The checks one after the other, each reporting one line. A failure is the
// check's answer, not an end: it is written down and the next check goes on,
// so this is the one place besides the run's ending that takes a RunFailure.
class Checker {
 public:
  // Runs `check` and writes "<name>: <value>: <verdict>"; `check` returns what
  // follows "OK" (may be empty). False when it failed.
  bool Item(const std::string& name, const std::string& value,
            const std::function<std::string()>& check) {
    std::string line = name + ": \"" + value + "\": ";
    try {
      const std::string more = check();
      report.lines.push_back(line + "OK" + (more.empty() ? "" : ", " + more));
      return true;
    } catch (const RunFailure& failure) {
      Failed(line, failure.code(), failure.what());
      return false;
    }
  }

  void Failed(const std::string& line, int code, const std::string& detail) {
    std::string text = DiagnosisText(code);
    while (!text.empty() && text.back() == ' ') {
      text.pop_back();
    }
    report.lines.push_back(line + text + ": " + detail);
    if (report.status == 0) {
      report.status = code;
    }
  }

  void Note(const std::string& line) { report.lines.push_back(line); }

  // A warning, on a line of its own. In a strict check it counts as a failure
  // with kExitStrict where the run would meet it: at once, or at Counted.
  void Warning(const std::string& text, bool countNow = true) {
    report.lines.push_back("WARNING: " + text);
    if (countNow) {
      Counted();
    }
  }
  // A warning shown earlier counts here, where the run gives it.
  void Counted() {
    if (strict && report.status == 0) {
      report.status = kExitStrict;
    }
  }
  void Warnings(const std::vector<std::string>& texts, bool countNow = true) {
    for (const std::string& text : texts) {
      Warning(text, countNow);
    }
  }

  CheckReport report;
  bool strict = false;
};

// A number as the screens print it, without the sign's blank and the trailing one.
std::string Count(double value) {
  std::string text = PlainNumber(value, NumberKind::kSingle);
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

namespace {

// Reads every record of `snapshot` for one BBS file, so a damaged one fails here.
template <class Counters>
std::uint64_t ReadThrough(SnapshotStream<Counters> stream) {
  SnapshotRecord<Counters> record;
  std::uint64_t count = 0;
  while (stream.Next(record)) {
    ++count;
  }
  return count;
}

constexpr std::array<const char*, kPeriodCount> kPeriodNames = {"week", "month", "year"};

// What the history holds, every record read: "2 snapshots, 2,000 records; week
// from 12-28-2026 (taken 12-28-2026), month from ...".
std::string HistoryContents(HistoryFile& history) {
  const HistoryHeader& header = history.header();
  std::uint64_t records = 0;
  for (int s = 1; s <= static_cast<int>(header.snapshots.size()); ++s) {
    records += ReadThrough(SnapshotStream<InfoCounters>(history, s));
    records += ReadThrough(SnapshotStream<UserCounters>(history, s));
  }
  const std::size_t snapshots = header.snapshots.size();
  std::string text = std::to_string(snapshots) + (snapshots == 1 ? " snapshot, " : " snapshots, ") +
                     std::to_string(records) + " records read";
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    const PeriodEntry& entry = header.periods[p];
    if (entry.snapshot == 0) {
      continue;
    }
    text += std::string("; ") + kPeriodNames[p] + " from " + ClockDate(entry.start) + " (taken " +
            ClockDate(header.snapshots[static_cast<std::size_t>(entry.snapshot - 1)]) + ")";
  }
  return text;
}

}  // namespace

CheckReport CheckConfiguration(FileSystem& files, const PeriodOptions& periods, bool strict,
                               const WebOptions& web) {
  Checker check;
  check.strict = strict;
  Settings settings;
  std::string reading;
  std::vector<std::string> settingWarnings;
  try {
    settings = LoadSettings(files, &reading, &settingWarnings);
    check.Note(std::string(kConfigurationFile) + ": OK, 24 lines read");
  } catch (const RunFailure& failure) {
    check.Failed(std::string(kConfigurationFile) + (reading.empty() ? "" : " " + reading) + ": ",
                 failure.code(), failure.what());
    return check.report;
  }
  // Given with the number lines, at the end; a run gives them first of all.
  if (!settingWarnings.empty()) {
    check.Counted();
  }
  const auto texts = TextSettings(settings);
  for (int line : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
    check.Note(SettingName(line) + ": \"" + *texts[static_cast<std::size_t>(line - 1)] + "\"");
  }

  check.Item(SettingName(kDatLine), settings.dat, [&] {
    LoadSystemName(files, settings);
    return "BBS name \"" + settings.bbsName + "\" (line 94)";
  });

  // The users file's warnings come under its line; a run gives them after the
  // first pass, and the mismatch of the two files after both.
  std::vector<std::string> partialTest;
  std::vector<std::string> usersWarnings;
  std::optional<std::uint64_t> usersRecords;
  check.Item(SettingName(kUsersLine), settings.users, [&] {
    const std::string partial = BbsDownTest(files, settings);
    if (!partial.empty()) {
      partialTest.push_back(PartialTestWarning(partial));
    }
    const UsersFileReader reader(files, settings.users);
    usersWarnings = UsersFileWarnings(settings.users, reader.fileLength());
    usersRecords = WholeUsersRecords(reader.fileLength());
    return Count(reader.recordCount()) + " records" +
           (partial.empty() ? std::string("; no BBS node has it open")
                            : std::string("; the all-nodes-down test was made only in part"));
  });
  check.Warnings(partialTest);
  check.Warnings(usersWarnings, false);

  // Right after the all-nodes-down test a run checks its five outputs against
  // every file it reads and against each other, and the links on their paths.
  std::vector<NamedOutput> periodOutputs = PeriodOutputs(periods);
  const std::vector<NamedOutput> webOutputs = WebOutputs(web);
  periodOutputs.insert(periodOutputs.end(), webOutputs.begin(), webOutputs.end());
  std::string outputNames = settings.bull + ", podium.0 to podium.3";
  for (const auto* paths : {&periods.bulletins, &periods.lastBulletins}) {
    for (const std::string& path : *paths) {
      if (!path.empty()) {
        outputNames += ", " + path + " and its .0 to .3";
      }
    }
  }
  if (periods.anyPeriod()) {
    outputNames += ", " + periods.history;
  }
  for (const NamedOutput& output : webOutputs) {
    outputNames += ", " + output.path;
  }
  check.Item("Bulletins", outputNames, [&] {
    CheckOutputs(files, settings, RunOutputs(settings, periods, web));
    return std::string("none is an input or another output, and no link on their paths is refused");
  });

  // A run opens the history next, before its passes.
  if (periods.anyPeriod()) {
    check.Item("History (--history)", periods.history, [&] {
      files.TestWritable(periods.history);
      std::optional<HistoryFile> history = OpenHistoryIfExists(files, periods.history);
      if (!history) {
        return std::string("none yet: the next run takes each period's first snapshot");
      }
      return HistoryContents(*history);
    });
  }

  if (web.any()) {
    check.Item("Activity (--activity)", web.activity, [&] {
      files.TestWritable(web.activity);
      const ActivityNights nights = ReadActivityFile(files, web.activity);
      if (nights.empty()) {
        return std::string("none yet: the next run keeps its first night");
      }
      return std::to_string(nights.size()) + " nights, " + IsoDate(nights.front().date) + " to " +
             IsoDate(nights.back().date);
    });
  }

  std::vector<std::string> infoWarnings;
  std::optional<std::uint64_t> infoRecords;
  check.Item(SettingName(kInfoLine), settings.info, [&] {
    const InfoHeader header = ReadInfoHeader(files, settings.info, [] {});
    if (!IsReadTpaCount(header.tpaCount)) {
      throw RunFailure(kExitTpaRange, TpaRangeDetail(header.tpaCount));
    }
    InfoRecords records = OpenInfoRecords(files, settings.info, header);
    // The first pass warns as it opens the file, before its first read, which
    // is where a record too short for its TPA sections fails.
    infoWarnings = InfoFileWarnings(settings.info, header, records.fileLength());
    infoRecords = WholeInfoRecords(header, records.fileLength());
    if (!infoWarnings.empty()) {
      check.Counted();
    }
    if (records.recordCount() >= 1) {
      records.ReadInfoUser(1);
    }
    return std::to_string(header.tpaCount) + " TPA sections, record length " +
           std::to_string(header.recordLength) + ", " + Count(records.recordCount()) + " records";
  });
  check.Warnings(infoWarnings, false);
  if (!usersWarnings.empty()) {
    check.Counted();
  }
  if (usersRecords && infoRecords) {
    check.Warnings(RecordCountWarnings(*usersRecords, *infoRecords));
  }

  // The bulletin writer's order: the combined bulletin, then each header file
  // before its topic file, the footer last.
  auto output = [&](const std::string& name, const std::string& path) {
    check.Item(name, path, [&] {
      files.TestWritable(path);
      return std::string("its directory can be written");
    });
  };
  auto header = [&](int line, const std::string& path) {
    bool lineFeedsOnly = false;
    check.Item(SettingName(line), path, [&] {
      const auto file = files.OpenRead(path);
      lineFeedsOnly = HasLineFeedsOnly(*file);
      return std::string();
    });
    if (lineFeedsOnly) {
      check.Warning(LineFeedsOnlyWarning(line, path));
    }
  };
  output(SettingName(kBullLine), settings.bull);
  header(19, settings.readHead);
  output("podium.0", "podium.0");
  header(15, settings.head);
  output("podium.1", "podium.1");
  header(18, settings.downHead);
  output("podium.2", "podium.2");
  header(17, settings.caller);
  output("podium.3", "podium.3");
  header(16, settings.foot);
  for (const NamedOutput& period : periodOutputs) {
    if (period.path != periods.history && period.path != web.activity) {
      output(period.label, period.path);
    }
  }

  check.Note(SettingName(23) + ": " + PlainNumber(settings.slToExc, NumberKind::kSingle));
  check.Note(SettingName(kTopCountLine) + ": " +
             PlainNumber(settings.topCount, NumberKind::kSingle));
  check.Warnings(settingWarnings, false);
  return check.report;
}

}  // namespace podium
