#include "run/configuration_check.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "history/testing/history_test_support.h"
#include "run/endings.h"
#include "run/testing/run_test_bbs.h"

namespace podium {
namespace {

using namespace podium::testing;

class ConfigurationCheckTest : public ::testing::Test {
 protected:
  ConfigurationCheckTest() {
    InstallBbs(files, config, {{.name = "JOHN SMITH"}, {.name = "MARY JONES"}},
               {{"JOHN SMITH", 10, 20}, {"MARY JONES", 0, 0}});
  }
  // The report's line that starts with `start`; empty when there is none.
  static std::string LineFor(const CheckReport& report, const std::string& start) {
    for (const std::string& line : report.lines) {
      if (line.starts_with(start)) {
        return line;
      }
    }
    return {};
  }
  // Nothing was ever opened but for reading or testing.
  void ExpectNothingWritten() const {
    for (const auto& open : files.opens) {
      EXPECT_NE(open.kind, MemoryFileSystem::OpenCall::kReplace) << open.path;
    }
    EXPECT_TRUE(files.commits.empty());
  }

  MemoryFileSystem files;
  TestConfig config;
};

TEST_F(ConfigurationCheckTest, GoodConfigurationIsOkLineByLineAndWritesNothing) {
  const auto before = files.files;
  const CheckReport report = CheckConfiguration(files);
  EXPECT_EQ(report.status, 0);
  EXPECT_EQ(LineFor(report, "Users (podium.cfg line 14)"),
            "Users (podium.cfg line 14): \"USERS\": OK, 2 records; no BBS node has it open");
  EXPECT_EQ(LineFor(report, "DAT (podium.cfg line 21)"),
            "DAT (podium.cfg line 21): \"PCBOARD.DAT\": OK, BBS name \"The Test BBS\" (line 94)");
  EXPECT_EQ(LineFor(report, "Bull (podium.cfg line 20)"),
            "Bull (podium.cfg line 20): \"BULLETIN\": OK, its directory can be written");
  EXPECT_EQ(LineFor(report, "Head (podium.cfg line 15)"),
            "Head (podium.cfg line 15): \"HEAD\": OK");
  EXPECT_EQ(LineFor(report, "top count (podium.cfg line 24)"),
            "top count (podium.cfg line 24):  10 ");
  // podium.cfg itself, each of its lines but line 2 (line 94 of the BBS data
  // file takes its place), the four topic files, and the check of all five
  // outputs together.
  EXPECT_EQ(report.lines.size(), 1u + 23u + 4u + 1u) << ::testing::PrintToString(report.lines);
  EXPECT_EQ(files.files, before);
  ExpectNothingWritten();
}

TEST_F(ConfigurationCheckTest, EachProblemHasItsLineAndTheRunsFirstCodeIsTheStatus) {
  files.files.erase("FOOT");
  files.directories = {"."};  // any path with a directory part names a missing one
  files.files["podium.cfg"] = [&] {
    TestConfig broken = config;
    broken.bull = "NODIR/BULLETIN";
    return broken.Text();
  }();
  const CheckReport report = CheckConfiguration(files);
  // The run would meet the missing directory of the bulletin first.
  EXPECT_EQ(report.status, 76);
  EXPECT_EQ(LineFor(report, "Bull (podium.cfg line 20)")
                .rfind("Bull (podium.cfg line 20): \"NODIR/BULLETIN\": 76 Path NOT Found: ", 0),
            0u);
  EXPECT_EQ(LineFor(report, "Foot (podium.cfg line 16)")
                .rfind("Foot (podium.cfg line 16): \"FOOT\": 53 File NOT Found: ", 0),
            0u);
  ExpectNothingWritten();
}

TEST_F(ConfigurationCheckTest, RunStoppersGiveTheRunsCodes) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // file system as their argument.
    void (*change)(MemoryFileSystem&);
    int status;
  };
  const Case cases[] = {
      {"missing header file", [](MemoryFileSystem& f) { f.files.erase("READHEAD"); }, 53},
      {"node up", [](MemoryFileSystem& f) { f.heldForWriting.insert("USERS"); }, 70},
      {"empty USERS.INF", [](MemoryFileSystem& f) { f.files["USERS.INF"] = ""; }, 5},
      {"95-line BBS data file",
       [](MemoryFileSystem& f) {
         std::string& dat = f.files["PCBOARD.DAT"];
         dat.erase(dat.rfind("line 96"));
       },
       62},
      {"TPA count 13", [](MemoryFileSystem& f) { f.files["USERS.INF"][10] = 13; }, 65},
  };
  for (const Case& c : cases) {
    // A new file system for each case: shared, the damage would add up and the first failure would
    // hide the codes of later cases.
    MemoryFileSystem fresh;
    InstallBbs(fresh, config, {{.name = "JOHN SMITH"}}, {{"JOHN SMITH", 1, 2}});
    c.change(fresh);
    EXPECT_EQ(CheckConfiguration(fresh).status, c.status) << c.what;
  }
}

TEST_F(ConfigurationCheckTest, WithAPeriodTheHistoryIsReadThroughAndThePeriodFilesChecked) {
  PeriodOptions periods;
  periods.bulletins[0] = "WEEK.BLT";
  const CheckReport none = CheckConfiguration(files, periods);
  EXPECT_EQ(none.status, 0);
  EXPECT_TRUE(files.tidied.empty());  // a check removes nothing
  EXPECT_EQ(LineFor(none, "History (--history)"),
            "History (--history): \"podium.hist\": OK, none yet: the next run takes each period's "
            "first snapshot");
  EXPECT_EQ(LineFor(none, "--week bulletin: \"WEEK.BLT.3\""),
            "--week bulletin: \"WEEK.BLT.3\": OK, its directory can be written");
  EXPECT_EQ(LineFor(none, "Bulletins")
                .rfind("Bulletins: \"BULLETIN, podium.0 to podium.3, WEEK.BLT and its .0 to .3, "
                       "podium.hist\": OK",
                       0),
            0u);

  HistoryHeader header;
  header.snapshots = {{2026, 12, 30}};
  header.period(Period::kWeek) = {{2026, 12, 28}, 1};
  WriteHistory(files, "podium.hist", header,
               {{{{1, Name("JOHN SMITH"), {10, 20}}},
                 {{1, Name("JOHN SMITH"), {}}, {2, Name("MARY JONES"), {}}}}});
  files.commits.clear();
  files.opens.clear();  // the test's own writing of the history
  EXPECT_EQ(LineFor(CheckConfiguration(files, periods), "History (--history)"),
            "History (--history): \"podium.hist\": OK, 1 snapshot, 3 records read; week from "
            "12-28-2026 (taken 12-30-2026)");

  // A snapshot whose last record is cut off fails only once it is read.
  std::string& history = files.files.at("podium.hist");
  history.resize(history.size() - 1);
  const CheckReport damaged = CheckConfiguration(files, periods);
  EXPECT_EQ(damaged.status, kPathFileAccess);
  EXPECT_EQ(LineFor(damaged, "History (--history)")
                .rfind("History (--history): \"podium.hist\": 75 Path/File Access Error: ", 0),
            0u);
  periods.history = "USERS";
  EXPECT_EQ(CheckConfiguration(files, periods).status, kPathFileAccess);
  ExpectNothingWritten();
}

TEST_F(ConfigurationCheckTest, EveryWarningIsALineOfItsOwnAndAStrictCheckFailsOnIt) {
  files.files["CALLER"] = "line one\nline two\n";
  files.partialNoWritersTest = "no lease on this file system";
  files.files["USERS"] += std::string(150, 'x');  // two records and a cut one
  files.files["USERS.INF"] += "x";
  const CheckReport report = CheckConfiguration(files);
  EXPECT_EQ(report.status, 0);
  std::vector<std::string> warnings;
  for (const std::string& line : report.lines) {
    if (line.starts_with("WARNING")) {
      warnings.push_back(line);
    }
  }
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "WARNING: the all-nodes-down test was made only in part: Users (podium.cfg line "
                "14): no lease on this file system",
                "WARNING: Users (podium.cfg line 14): USERS: ends 150 bytes into record 3: cut "
                "short?",
                "WARNING: Info (podium.cfg line 22): USERS.INF: ends 1 byte into record 3: cut "
                "short?",
                "WARNING: Caller (podium.cfg line 17): CALLER: LF-only line ends; callers will see "
                "a staircase (convert it to CR LF)"}));
  // The setting's own line keeps its verdict alone.
  EXPECT_EQ(LineFor(report, "Caller (podium.cfg line 17)"),
            "Caller (podium.cfg line 17): \"CALLER\": OK");
  EXPECT_EQ(CheckConfiguration(files, {}, true).status, kExitStrict);
  ExpectNothingWritten();
}

TEST_F(ConfigurationCheckTest, AStrictCheckEndsWithTheStatusOfWhatARunWouldMeetFirst) {
  // Without a warning a strict check is as any other.
  EXPECT_EQ(CheckConfiguration(files, {}, true).status, 0);
  // The typo on line 23 comes first in a run: before the missing footer file.
  TestConfig typo = config;
  typo.slToExc = "1OO";
  files.files["podium.cfg"] = typo.Text();
  files.files.erase("FOOT");
  EXPECT_EQ(CheckConfiguration(files).status, kFileNotFound);
  const CheckReport strict = CheckConfiguration(files, {}, true);
  EXPECT_EQ(strict.status, kExitStrict);
  // Its verdict follows the number lines.
  EXPECT_EQ(strict.lines.back(),
            "WARNING: SLtoEXC (podium.cfg line 23): \"1OO\" is read as 1: the text after the "
            "number is ignored");
  // A users file cut short is met after the users-information file's failure.
  files.files["podium.cfg"] = config.Text();
  files.files["FOOT"] = "foot\r\n";
  files.files["USERS"] += "cut";
  std::string& info = files.files["USERS.INF"];
  info[12] = 1;  // a record length of 1: too short for its first record
  info[13] = info[14] = info[15] = 0;
  EXPECT_EQ(CheckConfiguration(files, {}, true).status, kBadRecordLength);
}

TEST_F(ConfigurationCheckTest, UnreadablePodiumCfgStopsTheCheck) {
  files.files.erase("podium.cfg");
  const CheckReport report = CheckConfiguration(files);
  EXPECT_EQ(report.status, 53);
  // Without settings there are no file names to check, so the report ends after this line. The
  // assertion stops the test before lines[0] is read from an empty report.
  ASSERT_EQ(report.lines.size(), 1u);
  EXPECT_EQ(report.lines[0].rfind("podium.cfg: 53 File NOT Found: ", 0), 0u) << report.lines[0];
}

}  // namespace
}  // namespace podium
