// The renderer and the keyboard in a real terminal: the probe program draws a
// frame, a line of accented names and a fast counter through them, and waits
// for one key; its exit status tells which key it got.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/screen_rows.h"
#include "support/tmux_session.h"

namespace podium {
namespace {

using testing::Repeat;
using testing::TmuxSession;

const std::string kProbe = std::string(PODIUM_TOOLS_DIR) + "/screenprobe";

const std::string& kTopRow = testing::kFrameTopRow;
const std::string kSideRow = "║" + std::string(77, ' ') + "║";
const std::string& kBottomRow = testing::kFrameBottomRow;

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(kProbe)) << kProbe << " is not built";
    char pattern[] = "/tmp/podium-terminal-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    work = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(work); }

  // Starts the probe; afterwards the terminal's modes are in "stty.txt".
  void StartProbe(TmuxSession& session) {
    session.Start(kProbe + "; status=$?; stty -a > stty.txt; exit $status", work);
    ASSERT_TRUE(session.WaitForText("Press a key")) << session.ScreenText();
  }

  // The terminal's input modes after the probe, as stty shows them.
  std::string ModesAfterExit() {
    std::ifstream in(work + "/stty.txt");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  void ExpectTerminalRestored() {
    const std::string modes = ModesAfterExit();
    EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
    EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
    EXPECT_EQ(modes.find("-icanon"), std::string::npos) << modes;
  }

  std::string work;
};

TEST_F(TerminalTest, PauseShowsTheExactScreenInUnicodeAtTheTopLeft) {
  TmuxSession session;
  StartProbe(session);
  const std::vector<std::string> screen = session.Screen();
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_EQ(screen[0], kTopRow) << "column 80 must stay empty";
  for (int row = 1; row <= 11; ++row) {
    if (row == 4 || row == 6 || row == 8) {
      continue;
    }
    EXPECT_EQ(screen[row], kSideRow) << "row " << row + 1;
  }
  EXPECT_EQ(screen[4], "║ Café Müller Ñandú Örjan" + std::string(53, ' ') + "║");
  // The last of 100000 rewrites, though frames are drawn at most 30 times a second.
  EXPECT_EQ(screen[6], "║ Count: 100000" + std::string(63, ' ') + "║");
  EXPECT_EQ(screen[12], kBottomRow);
  for (int row = 13; row < 25; ++row) {
    EXPECT_EQ(screen[row], "") << "row " << row + 1;
  }
  const std::string colours = session.ScreenWithColours();
  EXPECT_NE(colours.find("\x1b[36m"), std::string::npos) << "the frame is not cyan";
  session.SendKeys({"Enter"});
  EXPECT_EQ(session.WaitForExit(), 1);
  EXPECT_EQ(session.Screen()[0], kTopRow) << "the last screen stays after the exit";
}

TEST_F(TerminalTest, ArrowKeyIsOneSequenceKeyAndLoneEscapeIsEscape) {
  for (const auto& [key, status] :
       {std::pair<std::string, int>{"Up", 2}, {"F5", 2}, {"Escape", 27}, {"q", 1}}) {
    TmuxSession session;
    StartProbe(session);
    session.SendKeys({key});
    EXPECT_EQ(session.WaitForExit(), status) << key;
    ExpectTerminalRestored();
  }
}

TEST_F(TerminalTest, InterruptEndsWithStatus130AndRestoresTheTerminal) {
  TmuxSession session;
  StartProbe(session);
  session.SendKeys({"C-c"});
  EXPECT_EQ(session.WaitForExit(), 130);
  ExpectTerminalRestored();
}

TEST_F(TerminalTest, SmallerTerminalShowsTheTopLeftOfTheScreen) {
  TmuxSession session(60, 20);
  StartProbe(session);
  const std::vector<std::string> screen = session.Screen();
  EXPECT_EQ(screen[0], "╔" + Repeat("═", 59));
  EXPECT_EQ(screen[4], "║ Café Müller Ñandú Örjan");
  EXPECT_EQ(screen[12], "╚" + Repeat("═", 59));
  session.SendKeys({"Enter"});
  EXPECT_EQ(session.WaitForExit(), 1);
  ExpectTerminalRestored();
}

TEST_F(TerminalTest, ResizedTerminalGetsTheWholeScreenRedrawn) {
  TmuxSession session;
  StartProbe(session);
  session.Resize(60, 20);
  session.SendKeys({"Enter"});
  EXPECT_EQ(session.WaitForExit(), 1);
  // The last frame went out after the resize, drawn for the new size.
  std::vector<std::string> screen = session.Screen();
  EXPECT_EQ(screen[0], "╔" + Repeat("═", 59)) << session.ScreenText();
  EXPECT_EQ(screen[12], "╚" + Repeat("═", 59)) << session.ScreenText();

  TmuxSession grown;
  StartProbe(grown);
  grown.Resize(100, 30);
  grown.SendKeys({"Enter"});
  EXPECT_EQ(grown.WaitForExit(), 1);
  screen = grown.Screen();
  ASSERT_EQ(screen.size(), 30u);
  EXPECT_EQ(screen[0], kTopRow) << grown.ScreenText();
  EXPECT_EQ(screen[12], kBottomRow);
  EXPECT_EQ(screen[26], "");
}

}  // namespace
}  // namespace podium
