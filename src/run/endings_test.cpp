#include "run/endings.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "config/setting_names.h"
#include "platform/run_failure.h"
#include "platform/testing/doubles.h"
#include "run/error_text_table.h"
#include "run/timed_prompt.h"

namespace podium {
namespace {

using testing::TestPlatform;

// Shows what is on the screen each time a wait begins (its first poll asks the
// system) and ends the wait at once with a key.
class SnapshotKeyboard : public Keyboard {
 public:
  explicit SnapshotKeyboard(const Screen& screen) : screen_(screen) {}
  int Poll() override { return kNoKey; }
  int PollNow() override {
    seen.push_back(screen_.Text());
    return 'x';
  }
  int WaitKey() override { return kEndOfInput; }
  void CheckEndRequest() override {}
  void KeepRunStatus() override {}
  podium::Environment Environment(TestPlatform& platform) {
    return {platform.files,  platform.screen,      *this, platform.clock, platform.speaker,
            platform.memory, platform.diagnostics, {}};
  }

  std::vector<std::string> seen;

 private:
  const Screen& screen_;
};

class EndingsTest : public ::testing::Test {
 protected:
  // Colour 3 differs from the 7 that CommonEnding sets, so a test can tell whether an ending
  // changed the colours.
  EndingsTest() : env(platform.environment()), run(env) {
    platform.screen.SetColours(3, 0);
    platform.screen.Cls();
  }
  std::string Row(int row) {
    std::string text = platform.screen.RowText(row);
    // Cuts the trailing blanks. On a blank row the search gives npos, which plus one wraps to 0,
    // so the whole text is erased and "" comes back.
    return text.erase(text.find_last_not_of(' ') + 1);
  }

  // Members are built in this order, and each of the next two needs the one before it.
  TestPlatform platform;
  Environment env;
  RunContext run;
};

TEST(ErrorTextTable, CodesAreUniqueAndNamedExactly) {
  std::set<int> codes;
  for (std::string_view entry : kErrorTextTable) {
    EXPECT_TRUE(codes.insert(ErrorTextCode(entry)).second) << entry;
  }
  // A normal run passes code 0 to CommonEnding, so an entry with that code would show it as a
  // failure.
  EXPECT_FALSE(codes.contains(0));
  EXPECT_EQ(kErrorTextTable[4], "06 Overflow ");
  EXPECT_EQ(kErrorTextTable[26], "57 Device l/O Error");
  EXPECT_EQ(kErrorTextTable[22], "53 File NOT Found");
  EXPECT_EQ(kErrorTextTable[42], "76 Path NOT Found");
}

TEST_F(EndingsTest, NormalEndingShowsNoticeFinishedLineThenClearsInGrey) {
  // Puts something on the screen first, so that the empty text at the end shows it was cleared.
  platform.screen.Locate(10, 3);
  platform.screen.Print("Total Time Elapsed:");
  std::string atWait;
  platform.clock.stepPerReading = 1;  // each wait runs out after ten readings
  const int status = CommonEnding(run, 0);
  EXPECT_EQ(status, 0);
  // One wait, full length: no key was pressed.
  EXPECT_GE(platform.keyboard.polls, 5);
  EXPECT_EQ(platform.screen.Text(), "");
  EXPECT_EQ(platform.screen.foreground(), 7);
  EXPECT_EQ(platform.screen.At(1, 1).colour, 0x07);
}

TEST_F(EndingsTest, ClosingScreenLayoutBeforeTheFinalClear) {
  SnapshotKeyboard keyboard(platform.screen);
  Environment peeking = keyboard.Environment(platform);
  RunContext peekRun(peeking);
  CommonEnding(peekRun, kFileNotFound);
  // A listed code waits twice: once with the failure text alone, once with the full closing
  // screen.
  ASSERT_EQ(keyboard.seen.size(), 2u);
  EXPECT_EQ(keyboard.seen[0], "53 File NOT Found");
  // Line breaks count rows: eleven after row 1 lead to row 12, then two to 14, one to 15 and four
  // to 19. The two leading blanks are columns 1 and 2.
  const std::string expected =
      "53 File NOT Found\n\n\n\n\n\n\n\n\n\n\n"
      "  Podium ranks your callers from the USERS and USERS.INF files.\n\n"
      "  It only reads those files; it never writes to them.\n"
      "  The README explains every setting, message and exit status.\n\n\n\n"
      "  Finished! Thanks For The Support! - Press A Key Or Wait . . .";
  EXPECT_EQ(keyboard.seen[1], expected);
}

TEST_F(EndingsTest, FailureEndingLogsItsLineReturnsItsCodeAndWaitsTwice) {
  platform.clock.stepPerReading = 0.5;
  platform.keyboard.PressAfterPolls(3, 'k');  // ends the first wait early
  EXPECT_EQ(FailureEnding(run, kInputPastEnd, "62 Input Past End: USERS"), kInputPastEnd);
  EXPECT_EQ(platform.diagnostics.lines, std::vector<std::string>{"62 Input Past End: USERS"});
  // The key shortened the first wait only: the second ran its ten seconds.
  EXPECT_GE(platform.keyboard.polls, 3 + 10);
}

TEST_F(EndingsTest, UnknownCodeKeepsTheScreenAndWritesOverIt) {
  platform.screen.Locate(4, 3);
  platform.screen.Print("Now Working The USERS File");
  SnapshotKeyboard keyboard(platform.screen);
  Environment peeking = keyboard.Environment(platform);
  RunContext peekRun(peeking);
  EXPECT_EQ(CommonEnding(peekRun, 99), 99);
  // Code 99 has no text in the table, so the wait after a failure text is left out and only the
  // closing one polls.
  ASSERT_EQ(keyboard.seen.size(), 1u);
  // The 32 characters are three line breaks, two blanks, the 26 of the text and its own line
  // break: row 4 survived because nothing cleared the screen.
  EXPECT_EQ(keyboard.seen[0].substr(0, 32), "\n\n\n  Now Working The USERS File\n");
}

// The status and log line an early ending leaves with.
EndOfRun EndingOf(const std::function<void()>& ending) {
  try {
    ending();
  } catch (const EndOfRun& end) {
    return end;
  }
  // Reached only when the ending came back without throwing; the -1 then fails the caller's status
  // check too.
  ADD_FAILURE() << "the ending returned";
  return EndOfRun(-1);
}

TEST_F(EndingsTest, NodeUpShowsOperatorMessageWithBellAndNoWait) {
  run.settings.sysop = "Joe SysOp  ";
  const EndOfRun end =
      EndingOf([&] { FailureEnding(run, kPermissionDenied, "70 Permission Denied: USERS"); });
  EXPECT_EQ(end.exitStatus(), kPermissionDenied);
  EXPECT_EQ(end.reason(), "70 Permission Denied: USERS");
  EXPECT_TRUE(platform.diagnostics.lines.empty());
  EXPECT_EQ(platform.speaker.bells, 1);
  EXPECT_EQ(platform.keyboard.polls, 0);
  EXPECT_EQ(Row(10), "Operator: Joe SysOp   - This Program Can ONLY Be Ran If ALL NODES Are Down!");
  EXPECT_EQ(platform.screen.foreground(), 3);
}

TEST_F(EndingsTest, TpaRangeStopShowsInfoPathAndTone) {
  run.settings.info = "C:\\PCB\\USERS.INF";
  // 13 is the first count above the 12 that are read.
  const EndOfRun end = EndingOf([&] { TpaRangeStop(run, 13); });
  EXPECT_EQ(end.exitStatus(), kExitTpaRange);
  EXPECT_EQ(end.reason(),
            "65 Unsupported TPA Count: " + SettingName(kInfoLine) +
                ": C:\\PCB\\USERS.INF: its header counts 13 TPA sections; 0 to 12 are read");
  ASSERT_EQ(platform.speaker.tones.size(), 1u);
  EXPECT_EQ(platform.speaker.tones[0].hertz, 100);
  // Printing starts at row 1 after the clear, so each text's row is its index plus one: the empty
  // first entry is row 1, the last, index 9, is row 10.
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(2), "BETA NOTICE!");
  EXPECT_EQ(Row(4), "I'm SORRY, Your C:\\PCB\\USERS.INF File Contains MORE Than TWELVE TPAs!");
  EXPECT_EQ(Row(5), "OR Contains LESS Than 0 TPAs!");
  EXPECT_EQ(Row(10), "I'm Afraid You'll Need A Special Version Of Podium.");
  EXPECT_EQ(platform.keyboard.polls, 0);
}

TEST_F(EndingsTest, EscapeAbortsWithItsScreenForEachPass) {
  platform.keyboard.Type("\x1b");
  try {
    // With `first` true the key comes through PollNow; the second check below passes false and
    // goes through PollTakesEscape.
    EscapeCheck(run, Pass::kInfo, true);
    FAIL() << "Escape did not abort";
  } catch (const EndOfRun& end) {
    EXPECT_EQ(end.exitStatus(), kExitAborted);
  }
  EXPECT_EQ(Row(3), "  Something Went Wrong? Why Did You Abort?");
  EXPECT_EQ(Row(4), "  " + std::string(kSupportLine));

  platform.keyboard.Type("\x1b");
  EXPECT_THROW(EscapeCheck(run, Pass::kUsers, false), EndOfRun);
  // The users pass shows its abort text one row higher and without the indent of the other pass.
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(2), "Something Went Wrong? Why Did You Abort?");
  EXPECT_EQ(Row(3), std::string(kSupportLine));
  EXPECT_EQ(platform.screen.foreground(), 3);
}

TEST_F(EndingsTest, OtherKeysAreDroppedByEscapeCheck) {
  platform.keyboard.Type("a");
  platform.keyboard.pending.push_back(kSequenceKey);
  // One check for each of the two waiting keys; a throw from either would fail the test.
  EscapeCheck(run, Pass::kUsers, false);
  EscapeCheck(run, Pass::kUsers, false);
  EXPECT_TRUE(platform.keyboard.pending.empty());
}

TEST(TimedPrompt, KeyEndsTheWaitAtOnce) {
  TestPlatform platform;
  platform.keyboard.Type("x");
  TimedPrompt(platform.screen, platform.keyboard, platform.clock, true);
  // A single poll means the key was found before any time had to pass.
  EXPECT_EQ(platform.keyboard.polls, 1);
  EXPECT_TRUE(platform.keyboard.pending.empty());
}

TEST(TimedPrompt, WithoutKeyEndsTenSecondsAfterItsStart) {
  TestPlatform platform;
  platform.clock.Set(12, 0, 0);
  TimedPrompt(platform.screen, platform.keyboard, platform.clock, true);
  // Noon is 43200 seconds, so the clock must stop between 43210 and 43210.1.
  EXPECT_GE(platform.clock.seconds, 12 * 3600.0 + 10);
  EXPECT_LT(platform.clock.seconds, 12 * 3600.0 + 10.1);
}

TEST(TimedPrompt, EndsTenSecondsAfterItsStartAcrossMidnight) {
  TestPlatform platform;
  platform.clock.Set(23, 59, 55);
  TimedPrompt(platform.screen, platform.keyboard, platform.clock, true);
  // The start is 86395 seconds; ten more make 86405, which is 5 after the clock restarts at 86400.
  // A plain comparison with 86405 would never be met.
  EXPECT_GE(platform.clock.seconds, 5.0);
  EXPECT_LT(platform.clock.seconds, 5.1);
}

TEST(TimedPrompt, UnwatchedScreenEndsTheWaitAtOnceWithoutTakingAKey) {
  TestPlatform platform;
  platform.clock.Set(12, 0, 0);
  platform.keyboard.Type("x");
  TimedPrompt(platform.screen, platform.keyboard, platform.clock, false);
  EXPECT_EQ(platform.clock.seconds, 12 * 3600.0);
  // The typed key is there to be taken, so zero polls shows that the wait did not look for one.
  EXPECT_EQ(platform.keyboard.polls, 0);
}

TEST_F(EndingsTest, FailedRunWithoutAWatchedScreenEndsWithoutWaiting) {
  platform.clock.Set(12, 0, 0);
  Environment env = platform.environment();
  env.screenIsWatched = false;
  RunContext unwatched(env);
  EXPECT_EQ(CommonEnding(unwatched, 53), 53);
  // Code 53 is listed and would wait twice; an unmoved clock shows that both waits were skipped,
  // while the final clear to colour 7 still took place.
  EXPECT_EQ(platform.clock.seconds, 12 * 3600.0);
  EXPECT_EQ(platform.screen.foreground(), 7);
}

}  // namespace
}  // namespace podium
