#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include "platform/run_failure.h"
#include "platform/title_banner.h"
#include "run/endings.h"
#include "run/testing/run_test_bbs.h"
#include "run/timed_prompt.h"

namespace podium {
namespace {

using namespace podium::testing;

// Remembers the screen each time something asks the system for a key at once:
// the first poll of each pass and of each wait.
class SnapshotKeyboard : public ScriptedKeyboard {
 public:
  explicit SnapshotKeyboard(Screen& screen) : screen_(screen) {}
  int PollNow() override {
    // Taken before the scripted answer, so the snapshot shows the screen a key would be answering,
    // not what the key leads to.
    snapshots.push_back(screen_.Text());
    return ScriptedKeyboard::PollNow();
  }
  std::vector<std::string> snapshots;

 private:
  Screen& screen_;
};

class RunSequenceTest : public ::testing::Test {
 protected:
  RunSequenceTest() {
    users = {
        {.name = "JOHN SMITH",
         .timesOn = 1234,
         .uploads = 5,
         .downloads = 7,
         .uploadBytes = 1000000,
         .downloadBytes = 2500},
        {.name = "MARY JONES",
         .timesOn = 12,
         .uploads = 9,
         .downloads = 1,
         .uploadBytes = 123456789,
         .downloadBytes = 10,
         .lastDateOn = "970102"},
    };
    infoUsers = {{"JOHN SMITH", 1234567, 4321}, {"MARY JONES", 10, 20}};
    platform.clock.Set(9, 5, 12);
    platform.clock.stepPerReading = 0.25;
  }

  int RunWith(std::vector<std::string> arguments = {}) {
    InstallBbs(platform.files, config, users, infoUsers);
    return RunInstalled(std::move(arguments));
  }
  int RunInstalled(std::vector<std::string> arguments = {}) {
    Environment env{platform.files,       platform.screen,     keyboard,
                    platform.clock,       platform.speaker,    platform.memory,
                    platform.diagnostics, std::move(arguments)};
    return podium::Run(env);
  }
  bool BbsFileOpenedOtherThanForReading() const {
    for (const auto& open : platform.files.opens) {
      if ((open.path == config.users || open.path == config.info) &&
          open.kind == MemoryFileSystem::OpenCall::kReplace) {
        return true;
      }
    }
    return false;
  }

  TestPlatform platform;
  // Must stay declared after platform: members are built in declaration order, and the keyboard
  // binds a reference to the platform's screen.
  SnapshotKeyboard keyboard{platform.screen};
  TestConfig config;
  std::vector<TestUser> users;
  std::vector<TestInfoUser> infoUsers;
};

TEST_F(RunSequenceTest, NormalRunPublishesAllFiveBulletinsAndReadsBbsFilesOnly) {
  EXPECT_EQ(RunWith(), 0);
  const std::vector<std::string> published = {"BULLETIN", "podium.0", "podium.1", "podium.2",
                                              "podium.3"};
  std::vector<std::string> commits = platform.files.commits;
  std::sort(commits.begin(), commits.end());
  EXPECT_EQ(commits, published);
  EXPECT_FALSE(BbsFileOpenedOtherThanForReading());
  EXPECT_EQ(platform.files.pendingReplacements, 0);
  // The callers table: most calls first, date rearranged to mm/dd/yy.
  EXPECT_EQ(platform.files.files["podium.3"],
            "( 1)          1,234  John Smith                    21:47 On 11/30/96\r\n"
            "( 2)             12  Mary Jones                    21:47 On 01/02/97\r\n");
  const std::string& bulletin = platform.files.files["BULLETIN"];
  EXPECT_EQ(bulletin.substr(0, 6), "@X0F\r\n");
  EXPECT_NE(bulletin.find("@X0F" + std::string(kTitleBanner) + "\r\n"), std::string::npos);
  EXPECT_NE(
      bulletin.find("Top@X0E 10 @X0BCallers Ranked - Last Processed At 09:05 On 11-30-1996\r\n"),
      std::string::npos);
  // The screen ends cleared in light grey.
  EXPECT_EQ(platform.screen.Text(), "");
  EXPECT_EQ(platform.screen.foreground(), 7);
}

TEST_F(RunSequenceTest, ClosingScreenShowsElapsedTimeNoticeAndFinishedLine) {
  ASSERT_EQ(RunWith(), 0);
  ASSERT_FALSE(keyboard.snapshots.empty());
  const std::string& closing = keyboard.snapshots.back();
  const std::vector<std::string> rows = [&] {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= closing.size()) {
      const std::size_t end = closing.find('\n', start);
      lines.push_back(
          closing.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return lines;
  }();
  ASSERT_EQ(rows.size(), 19u);
  EXPECT_EQ(rows[9].substr(0, 22), "  Total Time Elapsed: ");
  EXPECT_EQ(rows[9].substr(32), " Seconds");
  EXPECT_EQ(rows[11].substr(0, 9), "  Podium ");
  EXPECT_EQ(rows[18], "  Finished! Thanks For The Support! - Press A Key Or Wait . . .");
}

TEST_F(RunSequenceTest, MissingConfigurationEndsWithFileNotFound) {
  EXPECT_EQ(RunInstalled(), kFileNotFound);
  // A failed run waits twice, at the error screen and at the closing one, so the error text is in
  // the first snapshot.
  ASSERT_GE(keyboard.snapshots.size(), 2u);
  EXPECT_EQ(keyboard.snapshots[0], "53 File NOT Found");
  EXPECT_TRUE(platform.files.commits.empty());
  EXPECT_EQ(platform.files.pendingReplacements, 0);
}

TEST_F(RunSequenceTest, NodeHoldingTheUsersFileBringsTheOperatorMessage) {
  platform.files.heldForWriting.insert("USERS");
  EXPECT_EQ(RunWith(), kPermissionDenied);
  EXPECT_EQ(platform.screen.RowText(10).substr(0, 24), "Operator: Joe Sysop - Th");
  EXPECT_EQ(platform.speaker.bells, 1);
  EXPECT_TRUE(platform.files.commits.empty());
}

TEST_F(RunSequenceTest, DeveloperSysopSkipsTheNodesDownTest) {
  platform.files.heldForWriting.insert("USERS");
  config.sysop = "podiumdev and more";
  EXPECT_EQ(RunWith(), 0);
  // Status 0 alone could mean the test was made and passed; the absence of any such open proves
  // that it was not made.
  for (const auto& open : platform.files.opens) {
    EXPECT_NE(open.kind, MemoryFileSystem::OpenCall::kNoWritersTest) << open.path;
  }
}

TEST_F(RunSequenceTest, TpaCountsOutsideZeroToTwelveStopTheRun) {
  struct Case {
    int tpaCount;
    int status;
  };
  for (const Case& c :
       {Case{-1, kExitTpaRange}, Case{13, kExitTpaRange}, Case{12, 0}, Case{0, 0}}) {
    platform.files.commits.clear();
    InstallBbs(platform.files, config, users, infoUsers);
    platform.files.files["USERS.INF"] = InfoFile(infoUsers, c.tpaCount, 500);
    EXPECT_EQ(RunInstalled(), c.status) << c.tpaCount;
    EXPECT_EQ(platform.files.commits.empty(), c.status != 0) << c.tpaCount;
  }
}

TEST_F(RunSequenceTest, EmptyInfoFileEndsWithIllegalFunctionCall) {
  InstallBbs(platform.files, config, users, infoUsers);
  platform.files.files["USERS.INF"] = "";
  EXPECT_EQ(RunInstalled(), kIllegalFunctionCall);
  EXPECT_EQ(keyboard.snapshots.front(), "05 Illegal Function Call");
}

TEST_F(RunSequenceTest, InfoFileWithoutWholeRecordLeavesMessageTablesEmpty) {
  InstallBbs(platform.files, config, users, infoUsers);
  // The file has a header and two TPA sections but no user record, so the info pass has nothing to
  // rank.
  platform.files.files["USERS.INF"] = InfoFile({}, 2, 200);
  EXPECT_EQ(RunInstalled({"DEBUG"}), 0);  // no record 1, so no dump either
  const std::string& table0 = platform.files.files["podium.0"];
  EXPECT_EQ(table0.substr(0, 82),
            "( 1)              0  (Slot Empty)                   0  (Slot Empty)             \r\n");
}

TEST_F(RunSequenceTest, EscapeBeforeTheUsersPassAbortsBeforeRecordOne) {
  // The info pass polls once per record; the users pass's first poll is the third.
  keyboard.PressAfterPolls(3, kEscapeKey);
  EXPECT_EQ(RunWith(), kExitAborted);
  EXPECT_TRUE(platform.files.commits.empty());
  EXPECT_EQ(platform.screen.RowText(2).substr(0, 40), "Something Went Wrong? Why Did You Abort?");
  EXPECT_EQ(platform.screen.foreground(), 3);
  // No users record was shown.
  EXPECT_EQ(platform.screen.RowText(21), std::string(80, ' '));
}

TEST_F(RunSequenceTest, EscapeDuringTheInfoPassAbortsAfterTheHeadingLines) {
  // The key waits before the run starts, so the info pass's first poll takes it. The message is
  // then on row 3, indented by two blanks, not on row 2 as after an abort in the users pass.
  keyboard.Type("\x1b");
  EXPECT_EQ(RunWith(), kExitAborted);
  EXPECT_EQ(platform.screen.RowText(3).substr(0, 42), "  Something Went Wrong? Why Did You Abort?");
  EXPECT_TRUE(platform.files.commits.empty());
}

TEST_F(RunSequenceTest, DebugShowsTheDumpAtRecordOneAndPublishesNothing) {
  keyboard.Type("\r");
  // The dump is an early ending that is no failure: status 0, yet nothing is committed.
  EXPECT_EQ(RunWith({"debug"}), 0);
  EXPECT_EQ(platform.screen.RowText(10).substr(0, 33), "  PCBoard Eats WildCat For Lunch!");
  EXPECT_TRUE(platform.files.commits.empty());
}

TEST_F(RunSequenceTest, ExcludedAndDeletedUsersStayOutOfTheTables) {
  config.excluded[2] = "mary jones";
  // The delete flag exists only in USERS, so John Smith still ranks from USERS.INF. Mary Jones is
  // excluded by name from both, in small letters against stored capitals. That makes 1 ranked in
  // USERS.INF and 0 in USERS.
  users[0].deleteFlag = 'Y';
  EXPECT_EQ(RunWith(), 0);
  EXPECT_EQ(platform.files.files["podium.3"], "");
  EXPECT_EQ(platform.files.files["podium.0"].substr(0, 47),
            "( 1)      1,234,567  John Smith                ");
  // The summary counts what was read and what was ranked, in each file.
  ASSERT_EQ(platform.diagnostics.lines.size(), 1u);
  const std::string& summary = platform.diagnostics.lines[0];
  // rfind with position 0 can match only at the start, so 0 means the summary begins with this
  // text; the elapsed time after it is left out.
  EXPECT_EQ(summary.rfind("wrote BULLETIN, podium.0, podium.1, podium.2, podium.3; "
                          "USERS.INF 2 records read, 1 ranked; USERS 2 records read, 0 ranked; ",
                          0),
            0u)
      << summary;
  EXPECT_TRUE(summary.ends_with(" seconds")) << summary;
}

// A keyboard whose poll meets an end signal, as the real one turns SIGTERM into
// EndOfRun(143).
class SignalledKeyboard : public ScriptedKeyboard {
 public:
  // 143 is 128 + 15, the number of SIGTERM. No reason is given, so Run takes the line from
  // EndDiagnosis.
  int Poll() override { throw EndOfRun(143); }
  int PollNow() override { return Poll(); }
};

TEST_F(RunSequenceTest, EndSignalWritesItsDiagnosisLine) {
  InstallBbs(platform.files, config, users, infoUsers);
  SignalledKeyboard signalled;
  Environment env{
      platform.files,  platform.screen,      signalled, platform.clock, platform.speaker,
      platform.memory, platform.diagnostics, {}};
  EXPECT_EQ(podium::Run(env), 143);
  EXPECT_EQ(platform.diagnostics.lines,
            std::vector<std::string>{"143 Ended By SIGTERM: the run was stopped"});
}

TEST_F(RunSequenceTest, PartialNodesDownTestIsWarnedAboutAndTheRunGoesOn) {
  platform.files.partialNoWritersTest = "USERS: no read lease";
  EXPECT_EQ(RunWith(), 0);
  ASSERT_EQ(platform.diagnostics.lines.size(), 2u);
  EXPECT_EQ(platform.diagnostics.lines[0],
            "warning: the all-nodes-down test was made only in part: Users (podium.cfg line 14): "
            "USERS: no read lease");
  EXPECT_TRUE(platform.diagnostics.lines[1].starts_with("wrote ")) << platform.diagnostics.lines[1];
}

TEST_F(RunSequenceTest, EveryNonZeroEndingWritesOneDiagnosisLine) {
  struct Case {
    const char* what;
    void (*change)(MemoryFileSystem&, ScriptedKeyboard&);
    int status;
    const char* line;
  };
  const Case cases[] = {
      {"missing head file", [](MemoryFileSystem& f, ScriptedKeyboard&) { f.files.erase("HEAD"); },
       53, "53 File NOT Found: Head (podium.cfg line 15): HEAD: no such file"},
      {"node up", [](MemoryFileSystem& f, ScriptedKeyboard&) { f.heldForWriting.insert("USERS"); },
       70, "70 Permission Denied: Users (podium.cfg line 14): USERS: open for writing elsewhere"},
      {"Escape", [](MemoryFileSystem&, ScriptedKeyboard& k) { k.Type("\x1b"); }, 130,
       "130 Aborted: Escape was pressed during the USERS.INF pass; no bulletin was written"},
      {"empty USERS.INF", [](MemoryFileSystem& f, ScriptedKeyboard&) { f.files["USERS.INF"] = ""; },
       5,
       "05 Illegal Function Call: Info (podium.cfg line 22): USERS.INF: users-information record "
       "length of 0 or less"},
  };
  for (const Case& c : cases) {
    platform.diagnostics.lines.clear();
    keyboard.pending.clear();
    InstallBbs(platform.files, config, users, infoUsers);
    platform.files.heldForWriting.clear();
    c.change(platform.files, keyboard);
    EXPECT_EQ(RunInstalled(), c.status) << c.what;
    EXPECT_EQ(platform.diagnostics.lines, std::vector<std::string>{c.line}) << c.what;
  }
}

TEST_F(RunSequenceTest, ElapsedTimeCountsAcrossMidnight) {
  // Starts a tenth of a second before midnight, so the end reading is on the next day and a plain
  // difference would be close to -86,400.
  platform.clock.Set(23, 59, 59, 90);
  ASSERT_EQ(RunWith(), 0);
  const std::string& closing = keyboard.snapshots.back();
  const std::size_t at = closing.find("Total Time Elapsed: ");
  ASSERT_NE(at, std::string::npos);
  const std::string figure = closing.substr(at + 20, 10);
  EXPECT_EQ(figure.find('-'), std::string::npos) << figure;
  EXPECT_LT(std::stod(figure), 100.0);
}

TEST_F(RunSequenceTest, AnOutputThatIsAnInputFailsBeforeThePassesAndWritesNothing) {
  config.bull = config.users;
  InstallBbs(platform.files, config, users, infoUsers);
  // Read between installing and running, which is why this test does not use RunWith.
  const std::string usersBefore = platform.files.files.at(config.users);
  EXPECT_EQ(RunInstalled(), kPathFileAccess);
  EXPECT_EQ(platform.files.files.at(config.users), usersBefore);
  EXPECT_TRUE(platform.files.commits.empty());
  for (const auto& open : platform.files.opens) {
    EXPECT_NE(open.kind, MemoryFileSystem::OpenCall::kReplace) << open.path;
  }
  // No pass began: no record was shown before the ending's error screen.
  ASSERT_FALSE(keyboard.snapshots.empty());
  EXPECT_EQ(keyboard.snapshots.front().substr(0, 25), "75 Path/File Access Error");
  EXPECT_EQ(keyboard.snapshots.front().find("John Smith"), std::string::npos);
}

// An end signal counts until the last check before publishing; after it the run
// publishes and keeps its own status, and so does a run that has failed.
TEST_F(RunSequenceTest, AnEndRequestEndsTheRunOnlyBeforePublishingBegins) {
  keyboard.endRequestAtCheck = 143;
  EXPECT_EQ(RunWith(), 143);
  EXPECT_TRUE(platform.files.commits.empty());
  // The request arrives when the replacements are ready but not yet published; they must be
  // dropped on the way out, not left pending.
  EXPECT_EQ(platform.files.pendingReplacements, 0);
}

TEST_F(RunSequenceTest, AnEndRequestAfterPublishingEndsTheClosingWaitWithStatusZero) {
  // The request comes with KeepRunStatus, right after the single CheckEndRequest, so it can
  // shorten the closing wait but not change the status.
  keyboard.endRequestWhenKept = 143;
  EXPECT_EQ(RunWith(), 0);
  EXPECT_EQ(platform.files.commits.size(), 5u);
  EXPECT_EQ(keyboard.endRequestChecks, 1);
}

TEST_F(RunSequenceTest, AnEndRequestInAFailedRunKeepsTheFailureStatus) {
  InstallBbs(platform.files, config, users, infoUsers);
  platform.files.files.erase("FOOT");
  // Run calls KeepRunStatus before the failure ending, so the missing FOOT decides the status and
  // not this 129.
  keyboard.endRequestWhenKept = 129;
  const double start = platform.clock.seconds;
  EXPECT_EQ(RunInstalled(), kFileNotFound);
  EXPECT_TRUE(platform.files.commits.empty());
  // Both waits of the ending (the error's and the closing one) were reached and
  // ended at once, without the clock running on to their time-outs.
  ASSERT_GE(keyboard.snapshots.size(), 2u);
  EXPECT_EQ(keyboard.snapshots[keyboard.snapshots.size() - 2].substr(0, 17), "53 File NOT Found");
  EXPECT_LT(platform.clock.seconds - start, kPromptSeconds);
}

TEST_F(RunSequenceTest, OutOfMemoryEndsThroughTheCommonEnding) {
  class HungryFiles : public MemoryFileSystem {
   public:
    std::optional<FileIdentity> IdentifyInput(const std::string&) override {
      throw std::bad_alloc();
    }
  };
  HungryFiles files;
  InstallBbs(files, config, users, infoUsers);
  Environment env{files,           platform.screen,      keyboard, platform.clock, platform.speaker,
                  platform.memory, platform.diagnostics, {}};
  EXPECT_EQ(podium::Run(env), kOutOfMemory);
  ASSERT_FALSE(keyboard.snapshots.empty());
  EXPECT_EQ(keyboard.snapshots.front().substr(0, 16), "07 Out Of Memory");
}

// A warning from before the outputs are checked waits for the log to pass the
// check, then comes first, with the summary after it; each dated with the
// run's start, though the clock moves on while it runs.
TEST_F(RunSequenceTest, TheLogGetsTheLinesHeldBeforeItsCheckThenTheRestEachDatedWithTheStart) {
  platform.files.partialNoWritersTest = "no lease";
  platform.files.files["night.log"] = "before\n";
  ASSERT_EQ(RunWith({"--log", "night.log"}), 0);
  const std::string& log = platform.files.files["night.log"];
  ASSERT_EQ(platform.diagnostics.lines.size(), 2u);
  EXPECT_EQ(log, "before\n1996-11-30T09:05:12 podium: " + platform.diagnostics.lines[0] +
                     "\n1996-11-30T09:05:12 podium: " + platform.diagnostics.lines[1] + "\n");
  EXPECT_EQ(platform.diagnostics.lines[0].rfind("warning: the all-nodes-down test", 0), 0u);
  EXPECT_EQ(platform.diagnostics.lines[1].rfind("wrote BULLETIN, ", 0), 0u);
}

// The log is checked as an output: the one that is USERS fails the run before
// anything is read for the tables, and USERS is never opened but to be read.
TEST_F(RunSequenceTest, ALogThatIsUsersEndsTheRunWith75AndIsNeverWritten) {
  InstallBbs(platform.files, config, users, infoUsers);
  const std::string before = platform.files.files[config.users];
  EXPECT_EQ(RunInstalled({"--log", config.users}), 75);
  EXPECT_EQ(platform.files.files[config.users], before);
  for (const auto& open : platform.files.opens) {
    EXPECT_FALSE(open.path == config.users && open.kind != MemoryFileSystem::OpenCall::kRead &&
                 open.kind != MemoryFileSystem::OpenCall::kNoWritersTest)
        << "USERS opened to be written";
  }
  EXPECT_TRUE(platform.files.commits.empty());
}

}  // namespace
}  // namespace podium
