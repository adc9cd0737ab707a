#include "platform/posix/terminal_frame_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/posix/testing/terminal_test_model.h"
#include "platform/terminal/cp437.h"

namespace podium {
namespace {

using testing::ExpectShows;
using testing::ModelTerminal;

TEST(FrameEncoder, FirstFrameClearsAndDrawsEveryCell) {
  Screen screen;
  screen.SetColours(3, 0);
  screen.Cls();
  screen.Print("\xC9\xCD\xCD\xBB");
  FrameEncoder encoder(true);
  std::string out;
  encoder.Encode(screen, TerminalSize{}, out);
  // Searching backwards from position 0 makes this a prefix test. One position and one colour
  // serve all four box characters, because the tracked column advances with each cell.
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J\x1b[1;1H\x1b[36;40m\u2554\u2550\u2550\u2557", 0), 0u);
  ModelTerminal terminal(25, 80);
  terminal.Play(out);
  EXPECT_EQ(terminal.writes(), 25 * 80);
  ExpectShows(terminal, screen, 25, 80);
}

TEST(FrameEncoder, LaterFramesSendOnlyTheCellsThatChanged) {
  Screen screen;
  FrameEncoder encoder(true);
  std::string out;
  encoder.Encode(screen, TerminalSize{}, out);

  out.clear();
  encoder.Encode(screen, TerminalSize{}, out);
  EXPECT_EQ(out, "") << "nothing changed";

  screen.Locate(3, 10);
  screen.Print("abc");
  screen.Locate(3, 20);
  screen.Print("d");
  screen.Locate(3, 11);
  screen.Print("b");  // written again, unchanged
  out.clear();
  encoder.Encode(screen, TerminalSize{}, out);
  // Each Encode starts with an unknown cursor, so the first changed cell is positioned. After
  // "abc" the tracked column is 13, so the d at column 20 needs its own position. No colour is
  // sent: the one left by the first frame still holds.
  EXPECT_EQ(out, "\x1b[3;10Habc\x1b[3;20Hd");

  screen.SetColours(15, 1);
  screen.Locate(25, 80);
  screen.Print("\x82");
  out.clear();
  encoder.Encode(screen, TerminalSize{}, out);
  // Foreground 15 gives 90 + 7 = 97, background 1 gives 40 + 4 = 44.
  EXPECT_EQ(out, "\x1b[25;80H\x1b[97;44m\u00E9");
}

TEST(FrameEncoder, PcPaletteBecomesAnsiColours) {
  struct Case {
    int foreground;
    int background;
    const char* sgr;
  };
  // For 12 on 9, the low three bits are 4 and 1, which map to ANSI 1 and 4; both are bright,
  // giving 90 + 1 and 100 + 4.
  const Case cases[] = {
      {7, 0, "37;40"}, {3, 0, "36;40"}, {1, 4, "34;41"},    {6, 0, "33;40"},
      {4, 1, "31;44"}, {8, 0, "90;40"}, {14, 0, "93;40"},   {12, 9, "91;104"},
      {0, 7, "30;47"}, {5, 2, "35;42"}, {15, 15, "97;107"}, {2, 6, "32;43"},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.SetColours(c.foreground, c.background);
    screen.Print("x");
    FrameEncoder encoder(true);
    std::string out;
    encoder.Encode(screen, TerminalSize{}, out);
    EXPECT_NE(out.find(std::string("\x1b[") + c.sgr + "mx"), std::string::npos)
        << c.foreground << " on " << c.background;
  }
}

TEST(FrameEncoder, SmallerTerminalShowsTheTopLeftAndNothingElse) {
  Screen screen;
  for (int row = 1; row <= Screen::kRows; ++row) {
    screen.Locate(row, 1);
    // Rows 1 to 25 get the letters B to Z, all different, so a row drawn at the wrong height shows
    // up.
    screen.Print(std::string(Screen::kColumns, static_cast<char>('A' + row % 26)));
  }
  FrameEncoder encoder(true);
  std::string out;
  encoder.Encode(screen, TerminalSize{20, 60}, out);
  ModelTerminal terminal(20, 60);
  terminal.Play(out);  // fails on any position or wrap off its 60x20
  EXPECT_EQ(terminal.writes(), 20 * 60);
  ExpectShows(terminal, screen, 20, 60);
}

TEST(FrameEncoder, LargerTerminalGetsTheGridAtItsTopLeft) {
  Screen screen;
  screen.Locate(25, 75);
  screen.Print("end");
  FrameEncoder encoder(true);
  std::string out;
  encoder.Encode(screen, TerminalSize{50, 132}, out);
  ModelTerminal terminal(50, 132);
  terminal.Play(out);
  ExpectShows(terminal, screen, 25, 80);
  // The first cells below and to the right of the grid: the colour reset sent before the clear
  // leaves them in the terminal's own background.
  EXPECT_EQ(terminal.At(26, 1).sgr, "terminal default");
  EXPECT_EQ(terminal.At(1, 81).sgr, "terminal default");
}

TEST(FrameEncoder, InvalidatedEncoderRedrawsEverything) {
  Screen screen;
  screen.Print("kept");
  FrameEncoder encoder(true);
  std::string out;
  encoder.Encode(screen, TerminalSize{}, out);
  encoder.Invalidate();
  out.clear();
  encoder.Encode(screen, TerminalSize{}, out);
  ModelTerminal terminal(25, 80);
  terminal.Play(out);
  EXPECT_EQ(terminal.writes(), 25 * 80);
  ExpectShows(terminal, screen, 25, 80);
}

TEST(FrameEncoder, NonUtf8TerminalGetsPlainAscii) {
  Screen screen;
  screen.Print("\xC9\xCD\xBB M\x81ller \x1b");
  FrameEncoder encoder(false);
  std::string out;
  encoder.Encode(screen, TerminalSize{}, out);
  // The screen's 0x1B cell has to come out as a question mark, or the terminal would take it for
  // the start of a sequence. The encoder's own escapes pass the loop below, being under 0x80.
  EXPECT_NE(out.find("+=+ M?ller ?"), std::string::npos);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(out[i]);
    EXPECT_LT(byte, 0x80) << "at " << i;
  }
}

// Random writes, random frame points: after each frame the terminal shows the
// screen exactly, whatever was skipped in between.
TEST(FrameEncoder, ReplayedFramesAlwaysShowTheScreen) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 random(437);
  for (const TerminalSize size :
       {TerminalSize{25, 80}, TerminalSize{24, 80}, TerminalSize{20, 45}}) {
    Screen screen;
    FrameEncoder encoder(true);
    // Encoder and terminal live through all 60 frames, so a cell wrongly skipped in one frame
    // stays wrong in the comparisons until it is redrawn.
    ModelTerminal terminal(size.rows, size.columns);
    std::string out;
    for (int frame = 0; frame < 60; ++frame) {
      const int writes = static_cast<int>(random() % 40);
      for (int w = 0; w < writes; ++w) {
        screen.SetColours(static_cast<int>(random() % 16), static_cast<int>(random() % 16));
        screen.Locate(static_cast<int>(random() % 25) + 1, static_cast<int>(random() % 80) + 1);
        std::string text(random() % 12, ' ');
        for (char& c : text) {
          c = static_cast<char>(random() % 256);
        }
        screen.Print(text);
        if (random() % 10 == 0) {
          screen.Cls();
        }
      }
      out.clear();
      encoder.Encode(screen, size, out);
      terminal.Play(out);
      ExpectShows(terminal, screen, std::min(size.rows, 25), std::min(size.columns, 80));
    }
  }
}

}  // namespace
}  // namespace podium
