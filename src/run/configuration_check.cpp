#include "run/configuration_check.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "bbsdata/info_file_reader.h"
#include "bbsdata/users_file_reader.h"
#include "bulletin/output_check.h"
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

namespace podium {

namespace {

constexpr std::size_t kHeaderScanBytes = 64 * 1024;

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

  CheckReport report;
};

// A number as the screens print it, without the sign's blank and the trailing one.
std::string Count(double value) {
  std::string text = PlainNumber(value, NumberKind::kSingle);
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Whether a text file has line feeds but no carriage return in its first bytes:
// written on Linux, it would reach callers' terminals as a staircase.
bool HasLineFeedsOnly(ReadFile& file) {
  std::array<std::uint8_t, kHeaderScanBytes> bytes{};
  const std::size_t got = file.ReadAt(0, bytes);
  bool lineFeed = false;
  for (std::size_t i = 0; i < got; ++i) {
    if (bytes[i] == 26) {
      break;
    }
    if (bytes[i] == '\r') {
      return false;
    }
    lineFeed = lineFeed || bytes[i] == '\n';
  }
  return lineFeed;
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

CheckReport CheckConfiguration(FileSystem& files, const PeriodOptions& periods) {
  Checker check;
  Settings settings;
  std::string reading;
  try {
    settings = LoadSettings(files, &reading);
    check.Note(std::string(kConfigurationFile) + ": OK, 24 lines read");
  } catch (const RunFailure& failure) {
    check.Failed(std::string(kConfigurationFile) + (reading.empty() ? "" : " " + reading) + ": ",
                 failure.code(), failure.what());
    return check.report;
  }
  const auto texts = TextSettings(settings);
  for (int line : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
    check.Note(SettingName(line) + ": \"" + *texts[static_cast<std::size_t>(line - 1)] + "\"");
  }

  check.Item(SettingName(kDatLine), settings.dat, [&] {
    LoadSystemName(files, settings);
    return "BBS name \"" + settings.bbsName + "\" (line 94)";
  });

  check.Item(SettingName(kUsersLine), settings.users, [&] {
    const std::string partialTest = BbsDownTest(files, settings);
    const UsersFileReader reader(files, settings.users);
    return Count(reader.recordCount()) + " records; " +
           (partialTest.empty() ? std::string("no BBS node has it open")
                                : "but warning: the all-nodes-down test was made only in part: " +
                                      partialTest);
  });

  // Right after the all-nodes-down test a run checks its five outputs against
  // every file it reads and against each other, and the links on their paths.
  const std::vector<NamedOutput> periodOutputs = PeriodOutputs(periods);
  std::string outputNames = settings.bull + ", podium.0 to podium.3";
  for (const std::string& path : periods.bulletins) {
    if (!path.empty()) {
      outputNames += ", " + path + " and its .0 to .3";
    }
  }
  if (periods.anyPeriod()) {
    outputNames += ", " + periods.history;
  }
  check.Item("Bulletins", outputNames, [&] {
    CheckOutputs(files, settings, RunOutputs(settings, periods));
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

  check.Item(SettingName(kInfoLine), settings.info, [&] {
    const InfoHeader header = ReadInfoHeader(files, settings.info, [] {});
    if (!IsReadTpaCount(header.tpaCount)) {
      throw RunFailure(kExitTpaRange, TpaRangeDetail(header.tpaCount));
    }
    InfoRecords records = OpenInfoRecords(files, settings.info, header);
    // The first pass's first read is where a record too short for its TPA
    // sections fails.
    if (records.recordCount() >= 1) {
      records.ReadInfoUser(1);
    }
    return std::to_string(header.tpaCount) + " TPA sections, record length " +
           std::to_string(header.recordLength) + ", " + Count(records.recordCount()) +
           " records";
  });

  // The bulletin writer's order: the combined bulletin, then each header file
  // before its topic file, the footer last.
  auto output = [&](const std::string& name, const std::string& path) {
    check.Item(name, path, [&] {
      files.TestWritable(path);
      return std::string("its directory can be written");
    });
  };
  auto header = [&](int line, const std::string& path) {
    check.Item(SettingName(line), path, [&] {
      const auto file = files.OpenRead(path);
      if (HasLineFeedsOnly(*file)) {
        return std::string("but warning: LF-only line ends; callers will see a staircase "
                           "(convert it to CR LF)");
      }
      return std::string();
    });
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
    if (period.path != periods.history) {
      output(period.label, period.path);
    }
  }

  check.Note(SettingName(23) + ": " + PlainNumber(settings.slToExc, NumberKind::kSingle));
  check.Note(SettingName(kTopCountLine) + ": " +
             PlainNumber(settings.topCount, NumberKind::kSingle));
  return check.report;
}

}  // namespace podium
