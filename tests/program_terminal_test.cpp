// The podium program in a real 80x25 terminal (tmux), as a SysOp sees it: the
// screens cell by cell, the keys that end waits and passes, the endings and
// their exit statuses, and what each ending leaves of the terminal and the files.
//
// A pass of a big BBS lasts well under a second here. To look at a pass, or to
// press Escape in it, a test stops the podium process once the pass shows on the
// screen, and lets it go on afterwards: the look and the key then land in that
// pass however fast or slow the machine is.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/title_banner.h"
#include "run/console_screens.h"
#include "run/endings.h"
#include "support/bbs_directory.h"
#include "support/screen_rows.h"
#include "support/tmux_session.h"
#include "support/writer_holding_open.h"

namespace podium {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::BbsDirectory;
using testing::BbsOptions;
using testing::FileStates;
using testing::IsNameAndCityRow;
using testing::IsNoticeRow;
using testing::kBbsFiles;
using testing::kBulletins;
using testing::OneBytePerColumn;
using testing::Shape;
using testing::ShellQuoted;
using testing::TmuxSession;
using testing::WriterHoldingOpen;

using Rows = std::vector<std::string>;

const std::string& kTopRow = testing::kFrameTopRow;
const std::string& kBottomRow = testing::kFrameBottomRow;
const std::string kSide = "║";
const std::string kFinished = "  Finished! Thanks For The Support! - Press A Key Or Wait . . .";
// Colours as tmux reports them: 3 (cyan) on 0 while the run works, 7 (light
// grey) on 0 once the closing screen has cleared.
const std::string kRunColours = "\x1b[36m\x1b[40m";
const std::string kClosedColours = "\x1b[37m\x1b[40m";

// Rows `first` to `last` (1-based) hold nothing.
void ExpectBlankRows(const Rows& screen, int first, int last) {
  for (int row = first; row <= last; ++row) {
    EXPECT_EQ(screen[row - 1], "") << "row " << row;
  }
}

// Once the run has given the terminal back, its line on standard error that
// begins with `start` stands from row `row` (the row below what the run left),
// wrapped onto the next row when longer than the terminal is wide; the rows
// after those two hold nothing.
void ExpectLogLineBelowTheScreen(const Rows& screen, int row, const std::string& start) {
  EXPECT_TRUE(screen[row - 1].starts_with(start)) << "row " << row << ": " << screen[row - 1];
  ExpectBlankRows(screen, row + 2, static_cast<int>(screen.size()));
}

// Rows `first` to `last` are side rows of a frame: the side in columns 1 and 79,
// column 80 empty.
void ExpectSideRows(const Rows& screen, int first, int last) {
  for (int row = first; row <= last; ++row) {
    const std::string& text = screen[row - 1];
    EXPECT_TRUE(text.starts_with(kSide) && text.ends_with(kSide) &&
                OneBytePerColumn(text).size() == 79)
        << "row " << row << ": " << text;
  }
}

// A frame from row 1 to row `bottom`, every row 79 columns wide.
void ExpectFrame(const Rows& screen, int bottom) {
  EXPECT_EQ(screen[0], kTopRow);
  ExpectSideRows(screen, 2, bottom - 1);
  EXPECT_EQ(screen[bottom - 1], kBottomRow);
}

// Row `row` of a frame holds `text` from column 3 and blanks up to the side
// (ASCII `text` only).
void ExpectInFrame(const Rows& screen, int row, const std::string& text) {
  EXPECT_EQ(screen[row - 1], kSide + " " + text + std::string(76 - text.size(), ' ') + kSide)
      << "row " << row;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A process's state letter from /proc ('T' stopped, 'S' sleeping, ...), '?' when
// it cannot be read.
char ProcessState(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

// Until `pid` is in `state`, or a few seconds went by; whether it got there.
bool AwaitProcessState(pid_t pid, char state) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (ProcessState(pid) != state) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// A shell command's standard output.
std::string RunCommand(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      out.append(buffer, got);
    }
    ::pclose(pipe);
  }
  return out;
}

std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

std::string WithoutTrailingBlanks(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

class ProgramTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/podium-program-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    work_ = pattern;
  }
  void TearDown() override {
    if (stopped_) {
      ::kill(pid_, SIGCONT);  // never leave a stopped podium behind a failed test
    }
    std::error_code ignored;
    fs::remove_all(work_, ignored);
  }

  // Starts podium with these command-line words in the BBS's directory. Its pid
  // goes to a file first; after it the terminal's modes go to another.
  void StartPodium(const BbsDirectory& bbs, const std::string& words = "") {
    StartShell(bbs, "", words);
  }
  // The pane's shell writes its pid, runs `first`, then becomes podium.
  void StartShell(const BbsDirectory& bbs, const std::string& first, const std::string& words) {
    const std::string podium = "echo $$ > " + ShellQuoted((work_ / "podium.pid").string()) + "; " +
                               first + "exec " + ShellQuoted(PODIUM_BINARY) + " " + words;
    session_.Start("sh -c " + ShellQuoted(podium) + "; status=$?; stty -a > " +
                       ShellQuoted((work_ / "stty.txt").string()) + "; exit $status",
                   bbs.path().string());
  }

  // As StartPodium, with podium stopped before it starts: StopPodiumAt then lets
  // it run in slices of a millisecond and looks at the pane between them. A pass
  // over a million records lasts a few tens of milliseconds, less than a few
  // looks at a running pane take on a busy machine, so only a run that waits
  // for each look is sure to be seen in it.
  void StartPodiumStopped(const BbsDirectory& bbs) {
    StartShell(bbs, "kill -STOP $$; ", "");
    const pid_t pid = PodiumPid();
    ASSERT_GT(pid, 0) << "no pid from the shell";
    ASSERT_TRUE(AwaitProcessState(pid, 'T')) << "the shell did not stop";
    stopped_ = true;
    inSlices_ = true;
  }

  // The podium process's id, once the shell has written the whole line.
  pid_t PodiumPid() {
    const auto deadline = std::chrono::steady_clock::now() + TmuxSession::kDefaultTimeout;
    while (pid_ <= 0 && std::chrono::steady_clock::now() < deadline) {
      const std::string line = ReadFile(work_ / "podium.pid");
      if (line.ends_with('\n')) {
        std::istringstream(line) >> pid_;
      } else {
        std::this_thread::sleep_for(10ms);
      }
    }
    return pid_;
  }

  // Stops podium once `text` shows: the run then stays in the step that shows it.
  void StopPodiumAt(const std::string& text) {
    const pid_t pid = PodiumPid();
    ASSERT_GT(pid, 0) << "no pid from the shell";
    if (!inSlices_) {
      ASSERT_TRUE(session_.WaitForText(text)) << session_.ScreenText();
      ASSERT_EQ(::kill(pid, SIGSTOP), 0);
      stopped_ = true;
      return;
    }
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!stopped_ || session_.ScreenText().find(text) == std::string::npos) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << session_.ScreenText();
      RunASlice();
    }
  }
  void ContinuePodium() {
    ASSERT_EQ(::kill(pid_, SIGCONT), 0);
    stopped_ = false;
  }
  // Lets a stopped podium run on a moment and stops it again.
  void RunASlice() {
    ContinuePodium();
    std::this_thread::sleep_for(1ms);
    ASSERT_EQ(::kill(pid_, SIGSTOP), 0);
    ASSERT_TRUE(AwaitProcessState(pid_, 'T')) << "podium did not stop";
    stopped_ = true;
  }

  // Stops podium once `text` shows and returns the settled screen, while podium
  // stays stopped. A stop can catch the renderer halfway through sending a frame
  // (more so in a slow sanitizer build), so when `whole` finds the screen torn,
  // podium runs on a moment and is stopped again.
  Rows StoppedScreenAt(const std::string& text, const std::function<bool(const Rows&)>& whole) {
    Rows screen;
    for (int attempt = 0; attempt < 20; ++attempt) {
      StopPodiumAt(text);
      screen = SettledScreen();
      if (whole(screen)) {
        break;
      }
      if (inSlices_) {
        RunASlice();
      } else {
        ContinuePodium();
        std::this_thread::sleep_for(20ms);
      }
    }
    return screen;
  }

  // The screen once tmux has taken in everything podium wrote: two looks a
  // moment apart that agree.
  Rows SettledScreen() {
    Rows screen = session_.Screen();
    for (int look = 0; look < 100; ++look) {
      std::this_thread::sleep_for(30ms);
      Rows again = session_.Screen();
      if (again == screen) {
        break;
      }
      screen = std::move(again);
    }
    return screen;
  }

  void ExpectTerminalRestored() {
    std::string modes;
    for (int look = 0; look < 100 && modes.empty(); ++look) {
      modes = ReadFile(work_ / "stty.txt");
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
    EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
    EXPECT_EQ(modes.find("-icanon"), std::string::npos) << modes;
    EXPECT_EQ(modes.find("-echo "), std::string::npos) << modes;
  }

  TmuxSession session_;
  fs::path work_;
  pid_t pid_ = 0;
  bool stopped_ = false;
  bool inSlices_ = false;  // started stopped, run in slices (StartPodiumStopped)
};

TEST_F(ProgramTerminalTest, MissingConfigShowsFileNotFoundAloneThenTheClosingScreen) {
  BbsOptions options;
  options.withConfig = false;
  BbsDirectory bbs(options);
  StartPodium(bbs);

  ASSERT_TRUE(session_.WaitForText("53 File NOT Found")) << session_.ScreenText();
  Rows screen = SettledScreen();
  EXPECT_EQ(screen[0], "53 File NOT Found");
  ExpectBlankRows(screen, 2, 25);

  session_.SendKeys({"Enter"});
  ASSERT_TRUE(session_.WaitForText("Finished!")) << session_.ScreenText();
  screen = SettledScreen();
  EXPECT_EQ(screen[0], "53 File NOT Found");
  for (int row : {12, 14, 15}) {
    EXPECT_TRUE(IsNoticeRow(screen[row - 1])) << "notice row " << row;
  }
  EXPECT_EQ(screen[18], kFinished);
  for (int row : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 16, 17, 18, 20, 21, 22, 23, 24, 25}) {
    EXPECT_EQ(screen[row - 1], "") << "row " << row;
  }
  // The key that ended the first wait is gone: the second one waits for its own.
  EXPECT_FALSE(session_.WaitForExit(300ms).has_value());

  session_.SendKeys({"Enter"});
  EXPECT_EQ(session_.WaitForExit(), 53);
  // The closing screen is cleared; then, the terminal given back, the failure
  // line names the file at its top.
  ExpectLogLineBelowTheScreen(SettledScreen(), 1,
                              "podium: 53 File NOT Found: podium.cfg (in " + bbs.path().string());
  ExpectTerminalRestored();
}

TEST_F(ProgramTerminalTest, DebugShowsTheSettingsAndAsksAgainForAReplyOfTwoItems) {
  BbsDirectory bbs;
  StartPodium(bbs, "debug");

  ASSERT_TRUE(session_.WaitForText("SLtoEXC        :  100\n?\n")) << session_.ScreenText();
  Rows screen = SettledScreen();
  const std::vector<std::string> config = CrLfLines(bbs.Read("podium.cfg"));
  const std::vector<std::string> data = CrLfLines(bbs.Read("PCBOARD.DAT"));
  ASSERT_GE(config.size(), 23u);
  ASSERT_GE(data.size(), 94u);
  const char* const kLabels[] = {
      "Stats          : ", "BBS Name       : ", "SysOp          : ", "First AT       : ",
      "Second AT      : ", "Third AT       : ", "Fourth AT      : ", "Fifth AT       : ",
      "Exc 1          : ", "Exc 2          : ", "Exc 3          : ", "Exc 4          : ",
      "Exc 5          : ", "Users          : ", "Head           : ", "Foot           : ",
      "Caller         : ", "DownHead       : ", "ReadHead       : ", "Bull           : ",
      "DAT            : ", "Info           : "};
  for (std::size_t line = 0; line < 22; ++line) {
    // The BBS name comes from line 94 of the BBS data file, not from podium.cfg.
    const std::string& value = line == 1 ? data[93] : config[line];
    EXPECT_EQ(screen[line], WithoutTrailingBlanks(kLabels[line] + value)) << "row " << line + 1;
  }
  EXPECT_EQ(screen[22], "SLtoEXC        :  100");
  EXPECT_EQ(screen[23], "?");
  EXPECT_EQ(screen[24], "");

  session_.SendText("a,b");
  session_.SendKeys({"Enter"});
  ASSERT_TRUE(session_.WaitForText("Redo from start")) << session_.ScreenText();
  screen = SettledScreen();
  // The screen moves up a row to make room for the new prompt.
  EXPECT_EQ(screen[22], "? a,b");
  EXPECT_EQ(screen[23], "Redo from start");
  EXPECT_EQ(screen[24], "?");

  session_.SendKeys({"Enter"});
  EXPECT_EQ(session_.WaitForExit(), 0);
  screen = SettledScreen();
  EXPECT_EQ(screen[9], "  PCBoard Eats WildCat For Lunch!");
  ExpectBlankRows(screen, 1, 9);
  ExpectBlankRows(screen, 11, 25);
  ExpectTerminalRestored();
}

TEST_F(ProgramTerminalTest, ThirteenTpasStopTheRunAtOnceWithTheBetaNotice) {
  BbsOptions options;
  options.tpas = 13;
  BbsDirectory bbs(options);
  StartPodium(bbs);

  // No key is sent: this ending has no wait.
  EXPECT_EQ(session_.WaitForExit(), 65);
  const Rows screen = SettledScreen();
  EXPECT_EQ(screen[1], "BETA NOTICE!");
  EXPECT_EQ(screen[3], "I'm SORRY, Your USERS.INF File Contains MORE Than TWELVE TPAs!");
  EXPECT_EQ(screen[4], "OR Contains LESS Than 0 TPAs!");
  EXPECT_EQ(screen[6], kSupportLine);
  EXPECT_EQ(screen[7], kSupportLineTwo);
  EXPECT_EQ(screen[9], "I'm Afraid You'll Need A Special Version Of Podium.");
  for (int row : {1, 3, 6, 9}) {
    EXPECT_EQ(screen[row - 1], "") << "row " << row;
  }
  ExpectLogLineBelowTheScreen(
      screen, 11,
      "podium: 65 Unsupported TPA Count: Info (podium.cfg line 22): USERS.INF: its head");
  EXPECT_TRUE(bbs.States(kBulletins).empty()) << "a bulletin was written";
}

TEST_F(ProgramTerminalTest, UsersFileOpenForWritingBringsTheOperatorMessage) {
  BbsDirectory bbs;
  const std::vector<std::string> namesBefore = bbs.FileNames();
  const FileStates before = bbs.States(kBbsFiles);
  const WriterHoldingOpen node(bbs.path() / "USERS");
  ASSERT_TRUE(node.opened());
  StartPodium(bbs);

  // No key is sent: this ending has no wait.
  EXPECT_EQ(session_.WaitForExit(), 70);
  const Rows screen = SettledScreen();
  EXPECT_EQ(screen[9], "Operator: SAM SYSOP - This Program Can ONLY Be Ran If ALL NODES Are Down!");
  ExpectBlankRows(screen, 1, 9);
  ExpectLogLineBelowTheScreen(
      screen, 11, "podium: 70 Permission Denied: Users (podium.cfg line 14): USERS (in");
  ExpectUnchanged(before, bbs.States(kBbsFiles));
  EXPECT_EQ(bbs.FileNames(), namesBefore);
  ExpectTerminalRestored();
}

TEST_F(ProgramTerminalTest, NormalRunClosesWithElapsedTimeNoticeAndFinished) {
  BbsDirectory bbs;
  StartPodium(bbs);

  ASSERT_TRUE(session_.WaitForText("Finished!")) << session_.ScreenText();
  const Rows screen = SettledScreen();
  // The seconds in "###,###.##": " Seconds" always at column 33.
  EXPECT_EQ(Shape(screen[9]), Shape("  Total Time Elapsed: 0 Seconds"));
  EXPECT_EQ(screen[9].size(), 40u) << screen[9];
  for (int row : {12, 14, 15}) {
    EXPECT_TRUE(IsNoticeRow(screen[row - 1])) << "notice row " << row;
  }
  EXPECT_EQ(screen[18], kFinished);
  for (int row : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 16, 17, 18, 20, 21, 22, 23, 24, 25}) {
    EXPECT_EQ(screen[row - 1], "") << "row " << row;
  }
  EXPECT_NE(session_.ScreenWithColours().find(kRunColours), std::string::npos);

  session_.SendKeys({"Enter"});
  EXPECT_EQ(session_.WaitForExit(), 0);
  ExpectBlankRows(SettledScreen(), 1, 25);
  const std::string colours = session_.ScreenWithColours();
  EXPECT_NE(colours.find(kClosedColours), std::string::npos) << colours;
  EXPECT_EQ(colours.find(kRunColours), std::string::npos) << colours;
  EXPECT_EQ(bbs.States(kBulletins).size(), kBulletins.size());
  ExpectTerminalRestored();
}

// --quiet keeps only the summary line off standard error at a terminal:
// someone watches the screens, which are drawn as always. The log still gets
// the summary, dated.
TEST_F(ProgramTerminalTest, QuietRunAtATerminalDrawsTheScreensAsAlways) {
  BbsDirectory bbs;
  const std::string errors = (work_ / "errors").string();
  StartPodium(bbs, "--quiet --log night.log 2>" + ShellQuoted(errors));

  ASSERT_TRUE(session_.WaitForText("Finished!")) << session_.ScreenText();
  const Rows screen = SettledScreen();
  EXPECT_EQ(screen[18], kFinished);
  EXPECT_EQ(Shape(screen[9]), Shape("  Total Time Elapsed: 0 Seconds"));
  session_.SendKeys({"Enter"});
  EXPECT_EQ(session_.WaitForExit(), 0);
  EXPECT_EQ(ReadFile(errors), "");
  EXPECT_NE(bbs.Read("night.log").find(" podium: wrote "), std::string::npos)
      << bbs.Read("night.log");
  EXPECT_EQ(bbs.States(kBulletins).size(), kBulletins.size());
  ExpectTerminalRestored();
}

TEST_F(ProgramTerminalTest, AWarningOfAGoodRunComesOnceTheTerminalIsGivenBackWithoutTheSummary) {
  BbsOptions options;
  options.usersExtraBytes = std::string(200, 'x');
  BbsDirectory bbs(options);
  StartPodium(bbs);

  ASSERT_TRUE(session_.WaitForText("Finished!")) << session_.ScreenText();
  // Nothing of it on the screens while the run shows them.
  EXPECT_EQ(session_.ScreenText().find("podium:"), std::string::npos) << session_.ScreenText();
  session_.SendKeys({"Enter"});
  EXPECT_EQ(session_.WaitForExit(), 0);
  const Rows screen = SettledScreen();
  // The line, wrapped at the 80th column.
  EXPECT_EQ(screen[0] + screen[1],
            "podium: warning: Users (podium.cfg line 14): USERS: ends 200 bytes into record 21: "
            "cut short?");
  ExpectBlankRows(screen, 3, 25);
  EXPECT_EQ(bbs.States(kBulletins).size(), kBulletins.size());
  ExpectTerminalRestored();
}

// Runs on a BBS big enough for each pass to show several frames (the passes
// take about a tenth of a second per million records), whose
// bulletins an earlier, complete run has written.
class ProgramTerminalPassTest : public ProgramTerminalTest {
 protected:
  static void SetUpTestSuite() {
    BbsOptions options;
    options.users = 1'200'000;
    big_ = new BbsDirectory(options);
    const std::string earlierRun = "cd " + ShellQuoted(big_->path().string()) + " && yes | " +
                                   ShellQuoted(PODIUM_BINARY) + " >/dev/null 2>&1";
    earlierRunStatus_ = std::system(earlierRun.c_str());
  }
  static void TearDownTestSuite() {
    delete big_;
    big_ = nullptr;
  }

  void SetUp() override {
    ProgramTerminalTest::SetUp();
    ASSERT_NE(big_, nullptr) << "no big BBS";
    ASSERT_EQ(earlierRunStatus_, 0) << "the earlier run failed";
    names_ = big_->FileNames();
    bulletins_ = big_->States(kBulletins);
    ASSERT_EQ(bulletins_.size(), kBulletins.size());
  }

  // The earlier bulletins are still there, byte for byte, and nothing was added.
  void ExpectEarlierBulletinsKept() {
    ExpectUnchanged(bulletins_, big_->States(kBulletins));
    EXPECT_EQ(big_->FileNames(), names_);
  }

  // Presses Escape in the pass that shows `text`.
  void EscapeAt(const std::string& text) {
    StopPodiumAt(text);
    session_.SendKeys({"Escape"});
    ContinuePodium();
  }

  static BbsDirectory* big_;
  static int earlierRunStatus_;
  std::vector<std::string> names_;
  FileStates bulletins_;
};

BbsDirectory* ProgramTerminalPassTest::big_ = nullptr;
int ProgramTerminalPassTest::earlierRunStatus_ = -1;

TEST_F(ProgramTerminalPassTest, InfoPassWritesInsideTheStartFrame) {
  StartPodiumStopped(*big_);
  const Rows screen = StoppedScreenAt("Getting Record:", [](const Rows& rows) {
    return Shape(rows[2]) == Shape("║ Press ESCape To Abort! Getting Record: 0 ║") &&
           Shape(rows[5]) == Shape("║ Msgs Read : 0 ║") &&
           Shape(rows[6]) == Shape("║ Msgs Left : 0 ║");
  });
  ContinuePodium();

  ExpectFrame(screen, 13);
  ExpectBlankRows(screen, 14, 25);
  // The figures change with every record.
  EXPECT_TRUE(screen[1].starts_with("║ " + std::string(kTitleBanner) + "        Memory: "))
      << screen[1];
  EXPECT_EQ(Shape(screen[1]), Shape("║ " + std::string(kTitleBanner) + " Memory: 0 K ║"));
  EXPECT_TRUE(
      screen[2].starts_with("║ Press ESCape To Abort!                     Getting Record:  "))
      << screen[2];
  EXPECT_EQ(Shape(screen[2]), Shape("║ Press ESCape To Abort! Getting Record: 0 ║"));
  EXPECT_TRUE(OneBytePerColumn(screen[4]).starts_with("# User      : ")) << screen[4];
  EXPECT_EQ(Shape(screen[5]), Shape("║ Msgs Read : 0 ║"));
  EXPECT_EQ(Shape(screen[6]), Shape("║ Msgs Left : 0 ║"));
  ExpectInFrame(screen, 11, "Working The USERS.INF First, Please StandBy...");

  session_.SendKeys({"Escape"});
  EXPECT_EQ(session_.WaitForExit(), 130);
}

TEST_F(ProgramTerminalPassTest, UsersPassWritesInsideTheSearchFrame) {
  StartPodiumStopped(*big_);
  const Rows screen = StoppedScreenAt("Searching Record:", [](const Rows& rows) {
    return IsNameAndCityRow(rows[20]) &&
           Shape(rows[5]).starts_with(Shape("║ Searching Record: 0 Records Remaining: 0"));
  });
  ContinuePodium();

  ExpectFrame(screen, 23);
  ExpectBlankRows(screen, 24, 25);
  // The figures change with every record; "Comparing" stands over their tail.
  EXPECT_EQ(Shape(screen[3]),
            Shape("║ Now Working The USERS File, Please StandBy -- : 0 K Remaining ║"));
  EXPECT_TRUE(Shape(screen[5]).starts_with(Shape("║ Searching Record: 0 Records Remaining: 0")))
      << screen[5];
  ExpectInFrame(screen, 9, std::string(kTitleBanner));
  ExpectInFrame(screen, 13, std::string(kSupportLine));
  ExpectInFrame(screen, 18, "Searching, Please Wait . . . ESCape To Abort!");
  // A 25-character name and a 24-character city, two blanks between.
  EXPECT_TRUE(IsNameAndCityRow(screen[20])) << screen[20];

  session_.SendKeys({"Escape"});
  EXPECT_EQ(session_.WaitForExit(), 130);
}

TEST_F(ProgramTerminalPassTest, EscapeInTheInfoPassAbortsAndKeepsTheEarlierBulletins) {
  StartPodiumStopped(*big_);
  EscapeAt("Getting Record:");

  EXPECT_EQ(session_.WaitForExit(), 130);
  const Rows screen = SettledScreen();
  EXPECT_EQ(screen[2], "  Something Went Wrong? Why Did You Abort?");
  EXPECT_EQ(screen[3], "  " + std::string(kSupportLine));
  ExpectBlankRows(screen, 1, 2);
  ExpectLogLineBelowTheScreen(screen, 5,
                              "podium: 130 Aborted: Escape was pressed during the USERS.INF pass");
  // The abort leaves the run's colours.
  EXPECT_NE(session_.ScreenWithColours().find(kRunColours), std::string::npos);
  ExpectEarlierBulletinsKept();
  ExpectTerminalRestored();
}

TEST_F(ProgramTerminalPassTest, EscapeInTheUsersPassAbortsAndKeepsTheEarlierBulletins) {
  StartPodiumStopped(*big_);
  EscapeAt("Searching Record:");

  EXPECT_EQ(session_.WaitForExit(), 130);
  const Rows screen = SettledScreen();
  EXPECT_EQ(screen[1], "Something Went Wrong? Why Did You Abort?");
  EXPECT_EQ(screen[2], kSupportLine);
  ExpectBlankRows(screen, 1, 1);
  ExpectLogLineBelowTheScreen(screen, 4,
                              "podium: 130 Aborted: Escape was pressed during the USERS pass");
  ExpectEarlierBulletinsKept();
  ExpectTerminalRestored();
}

TEST_F(ProgramTerminalPassTest, SigtermInAPassRestoresTheTerminalAndKeepsTheEarlierBulletins) {
  StartPodiumStopped(*big_);
  StopPodiumAt("Searching Record:");
  ASSERT_EQ(::kill(pid_, SIGTERM), 0);
  ContinuePodium();

  EXPECT_EQ(session_.WaitForExit(), 143);
  ExpectTerminalRestored();
  ExpectEarlierBulletinsKept();
}

// A Users and an Info path of 60 characters, as a Linux BBS may have them: on
// both framed screens every row keeps inside the frame, the paths shortened.
TEST_F(ProgramTerminalTest, SixtyCharacterPathsKeepEveryRowInsideTheFrame) {
  BbsOptions options;
  options.users = 1'200'000;  // both passes show frames, as for ProgramTerminalPassTest
  const BbsDirectory bbs(options);
  const std::string directory = "conference-data-of-the-main-board-for-all-its-callers-";
  const std::string users = directory + "/USERS";
  const std::string info = directory + "/USERS.INF";
  ASSERT_EQ(users.size(), 60u);
  fs::create_directory(bbs.path() / directory);
  fs::rename(bbs.path() / "USERS", bbs.path() / users);
  fs::rename(bbs.path() / "USERS.INF", bbs.path() / info);
  bbs.SetConfigLine(14, users);
  bbs.SetConfigLine(22, info);

  StartPodiumStopped(bbs);
  const Rows start = StoppedScreenAt("Getting Record:", [](const Rows& rows) {
    return Shape(rows[5]) == Shape("║ Msgs Read : 0 ║") &&
           Shape(rows[6]) == Shape("║ Msgs Left : 0 ║");
  });
  ContinuePodium();
  ExpectFrame(start, 13);
  ExpectInFrame(start, 11, "Working The .../USERS.INF First, Please StandBy...");

  const Rows search = StoppedScreenAt("Searching Record:", [](const Rows& rows) {
    return IsNameAndCityRow(rows[20]) &&
           Shape(rows[5]).starts_with(Shape("║ Searching Record: 0 Records Remaining: 0"));
  });
  ContinuePodium();
  ExpectFrame(search, 23);
  EXPECT_EQ(Shape(search[3]),
            Shape("║ Now Working The .../USERS File, Please StandBy -- : 0 K Remaining ║"))
      << search[3];
  // Row 5 no longer holds the tail of row 4.
  ExpectInFrame(search, 5, "");

  session_.SendKeys({"Escape"});
  EXPECT_EQ(session_.WaitForExit(), 130);
}

// Ctrl-Z stops the run with the terminal given back as the shell had it (its
// modes, a visible cursor); continuing it (what `fg` does) takes the terminal
// again, so a single Escape is seen at once rather than after an Enter.
TEST_F(ProgramTerminalPassTest, CtrlZGivesTheTerminalBackAndContinuingTakesItAgain) {
  StartPodiumStopped(*big_);
  const pid_t pid = PodiumPid();
  ASSERT_GT(pid, 0);
  StopPodiumAt("Searching Record:");
  const pid_t group = ::getpgid(pid);
  ASSERT_GT(group, 0);
  // Ctrl-Z is the terminal sending SIGTSTP to its foreground group. Sent from
  // here it comes microseconds after the run goes on, still in the pass; a key
  // through tmux could come after a pass this short has ended.
  ContinuePodium();
  ASSERT_EQ(::kill(-group, SIGTSTP), 0);
  ASSERT_TRUE(AwaitProcessState(pid, 'T')) << "Ctrl-Z did not stop podium";
  // Whatever happens below, the stopped processes of the pane go on again.
  std::shared_ptr<void> continueAll(nullptr, [group](void*) { ::kill(-group, SIGCONT); });

  EXPECT_EQ(session_.PaneFormat("#{cursor_flag}"), "1");
  const std::string modes = RunCommand("stty -a -F " + session_.PaneFormat("#{pane_tty}"));
  EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
  EXPECT_EQ(modes.find("-icanon"), std::string::npos) << modes;
  EXPECT_EQ(modes.find("-echo "), std::string::npos) << modes;

  ASSERT_EQ(::kill(-group, SIGCONT), 0);
  // Taken again: the cursor hidden, and a lone Escape ends the pass.
  const auto hidden = std::chrono::steady_clock::now() + 5s;
  while (session_.PaneFormat("#{cursor_flag}") != "0" &&
         std::chrono::steady_clock::now() < hidden) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(session_.PaneFormat("#{cursor_flag}"), "0");
  session_.SendKeys({"Escape"});
  EXPECT_EQ(session_.WaitForExit(), 130) << session_.ScreenText();
  ExpectEarlierBulletinsKept();
  ExpectTerminalRestored();
}

}  // namespace
}  // namespace podium
