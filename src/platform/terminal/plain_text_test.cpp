#include "platform/terminal/plain_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/posix/testing/test_support.h"

namespace podium {
namespace {

class PlainTextTest : public ::testing::Test {
 protected:
  PlainTextTest() : observer(std::make_unique<PlainTextObserver>(screen, output.fd())) {
    screen.SetObserver(observer.get());
  }

  testing::CapturedOutput output;
  Screen screen;
  // Declared last so that it is destroyed first: its destructor still reads `screen` and writes to
  // the descriptor of `output`. Tests reset it to play the end of a run.
  std::unique_ptr<PlainTextObserver> observer;
};

TEST_F(PlainTextTest, ScreenIsWrittenAsTrimmedLinesJustBeforeItIsCleared) {
  screen.SetColours(3, 0);
  screen.Cls();
  screen.Print("\xC9\xCD\xCD\xBB");
  screen.LineEnd();
  screen.Print("\xBA  \xBA");
  screen.Locate(4, 3);
  screen.Print("M\x81ller   ");
  screen.Locate(6, 1);
  screen.Print("last");
  screen.Present();
  EXPECT_EQ(output.Taken(), "") << "nothing before the clear";
  screen.Cls();
  // Rows 3 and 5 hold nothing but still give empty lines, because row 6 has text; the blanks after
  // the name are trimmed.
  EXPECT_EQ(output.Taken(), "╔══╗\n║  ║\n\n  Müller\n\nlast\n");
}

TEST_F(PlainTextTest, BlankScreensWriteNothing) {
  screen.Cls();
  screen.SetColours(7, 0);
  screen.Cls();
  screen.Locate(5, 5);
  screen.Print(std::string("   \0\0  ", 7));
  screen.Cls();
  observer.reset();
  EXPECT_EQ(output.Taken(), "");
}

TEST_F(PlainTextTest, LastScreenIsWrittenWhenTheRunEnds) {
  screen.Locate(2, 1);
  screen.Print("Something Went Wrong? Why Did You Abort?");
  observer.reset();
  EXPECT_EQ(output.Taken(), "\nSomething Went Wrong? Why Did You Abort?\n");
}

TEST_F(PlainTextTest, GridBytesNeverBecomeControlSequences) {
  screen.Print("\x1b[2J\x07\r\n");
  observer.reset();
  const std::string text = output.Taken();
  // The control bytes come out as glyphs, and the one line break is the end of the row, not the
  // printed one.
  EXPECT_EQ(text, "←[2J•♪◙\n");
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace podium
