#include "platform/screen.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

TEST(Screen, PrintWrapsPastColumnEightyToNextRow) {
  Screen screen;
  screen.Locate(4, 75);
  screen.Print("0123456789");
  EXPECT_EQ(screen.RowText(4).substr(74), "012345");
  EXPECT_EQ(screen.RowText(5).substr(0, 5), "6789 ");
  EXPECT_EQ(screen.cursorRow(), 5);
  EXPECT_EQ(screen.cursorColumn(), 5);
}

TEST(Screen, FillingColumnEightyThenLineEndAdvancesOneRowOnly) {
  Screen screen;
  screen.Locate(3, 1);
  screen.Print(std::string(80, 'x'));
  screen.LineEnd();
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.RowText(4), std::string(80, ' '));
}

TEST(Screen, ShorterTextLeavesTailOfLongerOne) {
  Screen screen;
  screen.Locate(6, 3);
  screen.Print("Comparing :  12 ");
  screen.Locate(6, 3);
  screen.Print("Comparing :  9 ");
  EXPECT_EQ(screen.RowText(6).substr(2, 16), "Comparing :  9  ");
}

TEST(Screen, ClsFillsWithCurrentColoursAndHomesCursor) {
  Screen screen;
  screen.Locate(10, 10);
  screen.Print("abc");
  screen.Color(3, 0);
  screen.Cls();
  EXPECT_EQ(screen.Text(), "");
  EXPECT_EQ(screen.At(10, 10).colour, 0x03);
  EXPECT_EQ(screen.At(25, 80).colour, 0x03);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(Screen, LastWrittenRowSkipsRowsOfBlanksAndNulBytes) {
  Screen screen;
  EXPECT_EQ(screen.LastWrittenRow(), 0);
  screen.Locate(7, 80);
  screen.Print("x");
  screen.Locate(20, 1);
  screen.Print(std::string_view("   \0\0  ", 7));
  EXPECT_EQ(screen.LastWrittenRow(), 7);
  screen.Locate(25, 1);
  screen.Print("\x01");
  EXPECT_EQ(screen.LastWrittenRow(), 25);
}

TEST(Screen, CellsKeepTheColourTheyWereWrittenIn) {
  Screen screen;
  screen.Color(3, 0);
  screen.Print("a");
  screen.Color(7, 1);
  screen.Print("b");
  EXPECT_EQ(screen.At(1, 1).colour, 0x03);
  EXPECT_EQ(screen.At(1, 2).colour, 0x17);
}

TEST(Screen, LineEndOnLastRowMovesGridUp) {
  Screen screen;
  screen.Locate(1, 1);
  screen.Print("top");
  screen.Locate(25, 1);
  screen.Print("bottom");
  screen.LineEnd();
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.RowText(24).substr(0, 6), "bottom");
  EXPECT_EQ(screen.RowText(25), std::string(80, ' '));
  EXPECT_EQ(screen.RowText(1), std::string(80, ' '));
}

TEST(Screen, TextTrimsTrailingBlanksAndEmptyTail) {
  Screen screen;
  screen.Locate(2, 3);
  screen.Print("hello  ");
  EXPECT_EQ(screen.Text(), "\n  hello");
}

}  // namespace
}  // namespace podium
