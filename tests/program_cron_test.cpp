// Runs as cron runs them: standard output a pipe nobody watches, standard input
// at its end. With --quiet a good night says nothing at all, and --log keeps a
// dated line of every night in a file of the SysOp's choosing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/batch_run.h"
#include "support/bbs_directory.h"
#include "support/period_bulletins.h"
#include "support/small_tmpfs.h"
#include "support/writer_holding_open.h"

namespace podium {
namespace {

namespace fs = std::filesystem;
using testing::BatchRun;
using testing::BbsDirectory;
using testing::Lines;
using testing::RunInBatch;
using testing::ShellQuoted;

// Whether `line` starts with a date and time in ISO 8601 and a blank
// ("2026-12-09T04:30:00 "), as every line of the log does.
bool StartsWithDateTime(const std::string& line) {
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd ";
  if (line.size() < kShape.size()) {
    return false;
  }
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (kShape[i] == 'd' ? !digit : line[i] != kShape[i]) {
      return false;
    }
  }
  return true;
}

TEST(ProgramCron, AQuietGoodNightPrintsNothingAndPublishes) {
  for (const char* quiet : {"-q", "--quiet"}) {
    BbsDirectory bbs;
    const BatchRun run = RunInBatch(bbs, "true", quiet);
    EXPECT_EQ(run.status, 0) << quiet;
    EXPECT_EQ(run.log, "") << quiet;
    EXPECT_EQ(run.errors, "") << quiet;
    for (const std::string& name : testing::kBulletins) {
      EXPECT_TRUE(fs::exists(bbs.path() / name)) << name;
    }
  }
  // Without it, the screens and the summary as before.
  BbsDirectory bbs;
  const BatchRun loud = RunInBatch(bbs, "true");
  EXPECT_NE(loud.log.find("Finished! Thanks For The Support!"), std::string::npos);
  EXPECT_EQ(loud.errors.rfind("podium: wrote ", 0), 0u) << loud.errors;
}

TEST(ProgramCron, AQuietFailedNightSaysOnlyItsFailure) {
  BbsDirectory bbs;
  bbs.SetConfigLine(14, "USER");
  const BatchRun run = RunInBatch(bbs, "true", "--quiet");
  EXPECT_EQ(run.status, 53);
  EXPECT_EQ(run.log, "");
  EXPECT_EQ(Lines(run.errors).size(), 1u) << run.errors;
  EXPECT_EQ(run.errors.rfind("podium: 53 File NOT Found: Users (podium.cfg line 14): USER", 0), 0u)
      << run.errors;
}

TEST(ProgramCron, TheDiagnosticDumpIsShownQuietOrNot) {
  BbsDirectory bbs;
  const BatchRun run = RunInBatch(bbs, "echo", "--quiet DEBUG");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.log.find("SAM SYSOP"), std::string::npos) << run.log;
}

// Two nights in a log: a good one, then one with a warning (the clock was set
// back, so the week's counters are dated after today). Each night's lines carry
// its own start; the log is only ever added to.
TEST(ProgramCron, TheLogKeepsEveryNightsLinesEachWithItsDate) {
  const std::string faketime = testing::FaketimeLibrary();
  if (faketime.empty()) {
    GTEST_SKIP() << "libfaketime is not installed (Debian package faketime): the second night "
                    "needs a clock set back";
  }
  BbsDirectory bbs;
  const std::string log = (bbs.path() / "logs" / "podium.log").string();
  fs::create_directory(bbs.path() / "logs");
  bbs.Write("logs/podium.log", "an earlier line\n");
  const std::string options = "--quiet --week WEEK.BLT --log " + ShellQuoted(log);

  const BatchRun good = RunInBatch(bbs, "true", options,
                                   testing::FakedClockLauncher(faketime, "2026-12-09 04:30:00"));
  EXPECT_EQ(good.status, 0) << good.errors;
  EXPECT_EQ(good.log, "");
  EXPECT_EQ(good.errors, "");

  const BatchRun warned = RunInBatch(bbs, "true", options,
                                     testing::FakedClockLauncher(faketime, "2026-12-02 04:30:00"));
  EXPECT_EQ(warned.status, 0) << warned.errors;
  EXPECT_EQ(warned.log, "");
  const std::vector<std::string> errors = Lines(warned.errors);
  ASSERT_EQ(errors.size(), 1u) << warned.errors;
  EXPECT_EQ(errors[0].rfind("podium: warning: podium.hist: the week's counters were taken on ", 0),
            0u)
      << errors[0];

  const std::vector<std::string> lines = Lines(bbs.Read("logs/podium.log"));
  ASSERT_EQ(lines.size(), 4u) << bbs.Read("logs/podium.log");
  EXPECT_EQ(lines[0], "an earlier line");
  // The first night's summary, though --quiet kept it from standard error.
  EXPECT_TRUE(StartsWithDateTime(lines[1]) && lines[1].starts_with("2026-12-09T04:30:0") &&
              lines[1].substr(19).starts_with(" podium: wrote ") &&
              lines[1].find(", WEEK.BLT and its .0 to .3, history podium.hist; ") !=
                  std::string::npos &&
              lines[1].ends_with(" seconds"))
      << lines[1];
  EXPECT_EQ(lines[2].rfind("2026-12-02T04:30:0", 0), 0u) << lines[2];
  EXPECT_EQ(lines[2].substr(20), errors[0]) << lines[2];
  EXPECT_TRUE(StartsWithDateTime(lines[3]) && lines[3].starts_with("2026-12-02T04:30:0") &&
              lines[3].substr(19).starts_with(" podium: wrote "))
      << lines[3];
}

TEST(ProgramCron, ALogThatIsAFileTheRunReadsOrWritesEndsTheRunWith75) {
  for (const std::string name : {"USERS", "USERS.INF", "podium.cfg", "podium.2", "WEEK.BLT.1"}) {
    BbsDirectory bbs;
    const testing::FileStates before = bbs.AllStates();
    const std::vector<std::string> entries = bbs.AllEntries();
    const BatchRun run = RunInBatch(bbs, "true", "--week WEEK.BLT --log " + name);
    EXPECT_EQ(run.status, 75) << name << ": " << run.errors;
    const std::vector<std::string> errors = Lines(run.errors);
    ASSERT_EQ(errors.size(), 2u) << run.errors;
    EXPECT_EQ(errors[0].rfind("podium: 75 Path/File Access Error: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("--log is the same file as"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1].rfind("podium: warning: --log: " + name + ": the log was not written: ", 0),
              0u)
        << errors[1];
    EXPECT_EQ(bbs.AllEntries(), entries) << name;
    testing::ExpectUnchanged(before, bbs.AllStates());
  }
}

TEST(ProgramCron, ALogThatCannotBeWrittenIsAWarningAndTheRunPublishes) {
  BbsDirectory bbs;
  fs::create_symlink("nowhere", bbs.path() / "dangling.log");
  fs::create_directory(bbs.path() / "a-directory.log");
  for (const std::string log :
       {"no-such-directory/podium.log", "dangling.log", "a-directory.log"}) {
    const BatchRun run = RunInBatch(bbs, "true", "--quiet --log " + log);
    EXPECT_EQ(run.status, 0) << log << ": " << run.errors;
    const std::vector<std::string> errors = Lines(run.errors);
    ASSERT_EQ(errors.size(), 1u) << run.errors;
    EXPECT_EQ(errors[0].rfind("podium: warning: --log: " + log + ": the log was not written: ", 0),
              0u)
        << errors[0];
  }
  EXPECT_FALSE(fs::exists(bbs.path() / "no-such-directory"));
  EXPECT_FALSE(fs::exists(bbs.path() / "nowhere"));
}

TEST(ProgramCron, ALogOnAFullDiskIsAWarningAndTheRunPublishes) {
  BbsDirectory bbs;
  const testing::SmallTmpfs disk(bbs.path() / "FULL", 64 * 1024);
  if (!disk.mounted()) {
    GTEST_SKIP() << "no small file system to fill: " << disk.refusal();
  }
  bbs.Write("FULL/podium.log", "");
  ASSERT_TRUE(disk.Fill("filler"));
  const BatchRun run = RunInBatch(bbs, "true", "--quiet --log FULL/podium.log");
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::vector<std::string> errors = Lines(run.errors);
  ASSERT_EQ(errors.size(), 1u) << run.errors;
  EXPECT_EQ(errors[0].rfind("podium: warning: --log: FULL/podium.log: a line could not be added, "
                            "nothing more is: No space left on device",
                            0),
            0u)
      << errors[0];
  for (const std::string& name : testing::kBulletins) {
    EXPECT_TRUE(fs::exists(bbs.path() / name)) << name;
  }
}

// A run that fails before its outputs are checked adds to a log only where that
// can harm nothing: an existing file with one name, none of the run's files.
TEST(ProgramCron, ARunThatEndsBeforeTheCheckAddsOnlyToAnExistingLogOfOneName) {
  testing::BbsOptions noConfig;
  noConfig.withConfig = false;
  {
    BbsDirectory bbs(noConfig);
    bbs.Write("podium.log", "");
    const BatchRun run = RunInBatch(bbs, "true", "--quiet --log podium.log");
    EXPECT_EQ(run.status, 53);
    ASSERT_EQ(Lines(run.errors).size(), 1u) << run.errors;
    const std::vector<std::string> lines = Lines(bbs.Read("podium.log"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(StartsWithDateTime(lines[0])) << lines[0];
    EXPECT_EQ(lines[0].substr(20), Lines(run.errors)[0]);
  }
  {
    BbsDirectory bbs(noConfig);
    const BatchRun run = RunInBatch(bbs, "true", "--log podium.log");
    EXPECT_EQ(run.status, 53);
    EXPECT_FALSE(fs::exists(bbs.path() / "podium.log")) << "a log was created";
    const std::vector<std::string> errors = Lines(run.errors);
    ASSERT_EQ(errors.size(), 2u) << run.errors;
    EXPECT_EQ(
        errors[1].rfind(
            "podium: warning: --log: podium.log: the log was not written: the "
            "run ended before the log passed the check of its outputs, and only a run that gets "
            "that far makes a new log",
            0),
        0u)
        << errors[1];
  }
  {
    BbsDirectory bbs(noConfig);
    bbs.Write("podium.log", "kept\n");
    fs::create_hard_link(bbs.path() / "podium.log", bbs.path() / "second-name");
    const BatchRun run = RunInBatch(bbs, "true", "--log podium.log");
    EXPECT_EQ(run.status, 53);
    EXPECT_EQ(bbs.Read("podium.log"), "kept\n");
    EXPECT_NE(run.errors.find("the log was not written"), std::string::npos) << run.errors;
  }
  {
    // podium.cfg cut short: the run ends (62) before the check, and the log it
    // names is podium.cfg itself.
    BbsDirectory bbs;
    bbs.Write("podium.cfg", "Top Callers\r\n");
    const BatchRun run = RunInBatch(bbs, "true", "--log podium.cfg");
    EXPECT_EQ(run.status, 62) << run.errors;
    EXPECT_EQ(bbs.Read("podium.cfg"), "Top Callers\r\n");
    EXPECT_NE(run.errors.find("it is the same file as podium.cfg"), std::string::npos)
        << run.errors;
  }
  {
    // A node is up (70), found before the check: a log that exists is added
    // to, but never one that is the combined bulletin, which the run knows by
    // then.
    BbsDirectory bbs;
    ASSERT_EQ(RunInBatch(bbs, "true").status, 0);
    bbs.Write("night.log", "");
    const testing::WriterHoldingOpen node(bbs.path() / "USERS");
    ASSERT_TRUE(node.opened());
    const BatchRun logged = RunInBatch(bbs, "true", "--quiet --log night.log");
    EXPECT_EQ(logged.status, 70) << logged.errors;
    const std::vector<std::string> lines = Lines(bbs.Read("night.log"));
    ASSERT_EQ(lines.size(), 1u) << bbs.Read("night.log");
    EXPECT_EQ(lines[0].substr(20), Lines(logged.errors).at(0));
    EXPECT_EQ(lines[0].find("podium: 70 "), 20u) << lines[0];

    const std::string bull = testing::kBulletins.front();
    const testing::FileStates before = bbs.States({bull});
    const BatchRun intoBull = RunInBatch(bbs, "true", "--log " + bull);
    EXPECT_EQ(intoBull.status, 70);
    testing::ExpectUnchanged(before, bbs.States({bull}));
    EXPECT_NE(intoBull.errors.find("it is the same file as Bull (podium.cfg line 20)"),
              std::string::npos)
        << intoBull.errors;
  }
}

}  // namespace
}  // namespace podium
