#include "platform/posix/terminal_renderer.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/posix/signals.h"
#include "platform/posix/testing/terminal_test_model.h"
#include "platform/posix/testing/test_support.h"

namespace podium {
namespace {

using testing::ExpectShows;
using testing::ModelTerminal;

// The size check comes first because the unsigned subtraction would wrap for a text shorter than
// the tail.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A renderer on a captured descriptor, which is no terminal and so counts as 80x25.
class RendererTest : public ::testing::Test {
 protected:
  RendererTest() : renderer(std::make_unique<TerminalRenderer>(screen, output.fd(), true)) {
    screen.SetObserver(renderer.get());
  }
  // What the terminal shows after everything sent so far.
  void Replay() { terminal.Play(output.Taken()); }

  // Declaration order matters: the renderer is built from output and screen, and draws once more
  // when destroyed, so both must outlive it.
  testing::CapturedOutput output;
  Screen screen;
  std::unique_ptr<TerminalRenderer> renderer;
  ModelTerminal terminal{25, 80};
};

TEST_F(RendererTest, PresentShowsTheExactScreenAtOnce) {
  screen.SetColours(3, 0);
  screen.Cls();
  screen.Locate(11, 3);
  screen.Print("Working The USERS.INF First, Please StandBy...");
  for (int record = 1; record <= 5000; ++record) {
    screen.Locate(3, 3);
    screen.Print("Getting Record: " + std::to_string(record));
  }
  screen.Present();
  Replay();
  ExpectShows(terminal, screen, 25, 80);
  EXPECT_EQ(output.Taken(), "") << "Present sent everything";
}

TEST_F(RendererTest, ChangesBetweenFramesAreNotEachSent) {
  screen.Present();
  Replay();
  // Far faster than frames are drawn: at most a frame or two goes out.
  for (int i = 0; i < 20000; ++i) {
    screen.Locate(1, 1);
    screen.Print(i % 2 == 0 ? "a" : "b");
  }
  const std::string between = output.Taken();
  // Sending every change would cost about 7 bytes each, a position and a character, or some 140000
  // bytes for the loop.
  EXPECT_LT(between.size(), 200u);
  terminal.Play(between);
  screen.Present();
  Replay();
  ExpectShows(terminal, screen, 25, 80);
}

TEST_F(RendererTest, FramesKeepComingWhileTheScreenChangesWithoutPause) {
  screen.Present();
  output.Taken();
  const auto until = std::chrono::steady_clock::now() + 4 * kFrameInterval;
  for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
    screen.Locate(6, 3);
    screen.Print(std::to_string(i));
  }
  // Nothing calls Present in the loop, so these bytes can come only from Changed when the pacer
  // finds a frame due.
  EXPECT_NE(output.Taken(), "") << "no frame drawn in four frame intervals";
}

TEST_F(RendererTest, StartsByHidingTheCursorAndNeverUsesTheAlternateScreen) {
  screen.Present();
  const std::string sent = output.Taken();
  EXPECT_EQ(sent.rfind("\x1b[?25l", 0), 0u);
  renderer.reset();
  const std::string all = sent + output.Taken();
  EXPECT_EQ(all.find("\x1b[?1049"), std::string::npos);
  EXPECT_EQ(all.find("\x1b[?47"), std::string::npos);
}

TEST_F(RendererTest, EndingDrawsTheLastFrameAndLeavesTheCursorBelowIt) {
  screen.Present();
  screen.Locate(3, 1);
  screen.Print("Something Went Wrong? Why Did You Abort?");
  renderer.reset();
  const std::string sent = output.Taken();
  // The last written row is 3, so the cursor goes to row 4.
  EXPECT_TRUE(EndsWith(sent, "\x1b[0m\x1b[?25h\x1b[4;1H")) << sent;
  terminal.Play(sent.substr(0, sent.size() - std::string("\x1b[4;1H").size()));
  ExpectShows(terminal, screen, 25, 80);
}

TEST_F(RendererTest, EndingBelowTheLastRowScrollsOneLine) {
  screen.Locate(25, 1);
  screen.Print("bottom");
  renderer.reset();
  // Row 26 does not exist, so the cursor goes to row 25 and the line feed scrolls.
  EXPECT_TRUE(EndsWith(output.Taken(), "\x1b[0m\x1b[?25h\x1b[25;1H\r\n"));
}

TEST_F(RendererTest, BlankLastScreenLeavesTheCursorAtTheTop) {
  screen.SetColours(7, 0);
  screen.Cls();
  renderer.reset();
  EXPECT_TRUE(EndsWith(output.Taken(), "\x1b[0m\x1b[?25h\x1b[1;1H"));
}

TEST_F(RendererTest, ResizeRedrawsEverythingAtTheNextFrame) {
  SignalGuard signals;
  screen.Print("kept");
  screen.Present();
  output.Taken();
  ::raise(SIGWINCH);
  // The handler has already run when raise returns, so this Present takes the resize flag, queries
  // the size again and redraws cells that did not change.
  screen.Present();
  const std::string sent = output.Taken();
  EXPECT_NE(sent.find("\x1b[2J"), std::string::npos);
  ModelTerminal fresh(25, 80);
  fresh.Play(sent);
  EXPECT_EQ(fresh.writes(), 25 * 80);
  ExpectShows(fresh, screen, 25, 80);
}

TEST(TerminalRenderer, LostTerminalStopsDrawingButNotTheRun) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);     // nobody reads: every write fails
  SignalGuard signals;  // SIGPIPE ignored, as in a run
  {
    // The inner block ends the renderer, whose destructor draws again, while the descriptor is
    // open and SIGPIPE is still ignored.
    Screen screen;
    TerminalRenderer renderer(screen, ends[1], true);
    screen.SetObserver(&renderer);
    screen.Print("x");
    EXPECT_NO_THROW(screen.Present());
    // The first failed write marked the terminal as lost, so this frame is encoded but dropped
    // without a write.
    EXPECT_NO_THROW(screen.Present());
  }
  ::close(ends[1]);
}

}  // namespace
}  // namespace podium
