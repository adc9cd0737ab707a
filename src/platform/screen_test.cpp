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
  screen.SetColours(3, 0);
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
  screen.SetColours(3, 0);
  screen.Print("a");
  screen.SetColours(7, 1);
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

namespace podium {
namespace {

// Field 0 shows its text; field 1 shows its first figure as that many '#'.
class CountingRenderer : public FieldRenderer {
 public:
  static int Length(int id, const FieldValue& value) {
    return id == 0 ? static_cast<int>(value.text.size()) : static_cast<int>(value.first);
  }
  FieldMeasure Measure(int id, const FieldValue& value) override {
    FieldMeasure measure;
    measure.longest = Length(id, value);
    return measure;
  }
  bool NoShorter(int id, const FieldValue& pending, const FieldValue& next) override {
    return Length(id, next) >= Length(id, pending);
  }
  void Render(int id, const FieldValue& value, std::string& out) override {
    ++renders;
    out = id == 0 ? std::string(value.text) : std::string(static_cast<std::size_t>(value.first), '#');
  }
  int renders = 0;
};

FieldValue Hashes(double count) {
  FieldValue value;
  value.first = count;
  return value;
}

FieldValue Words(std::string_view text) {
  FieldValue value;
  value.text = text;
  return value;
}

TEST(ScreenFields, DrawnOnlyWhenLookedAtInTheOrderOfTheirLastWrites) {
  Screen screen;
  CountingRenderer renderer;
  screen.SetFieldRenderer(&renderer);
  for (int i = 0; i < 1000; ++i) {
    screen.WriteField(1, 2, 5, true, Hashes(6));
    screen.WriteField(0, 2, 1, false, Words("abcdefgh"));
  }
  EXPECT_EQ(renderer.renders, 0);
  // The text written last covers the start of the hashes written before it.
  EXPECT_EQ(screen.RowText(2).substr(0, 12), "abcdefgh##  ");
  EXPECT_EQ(renderer.renders, 2);
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 9);
  screen.SetFieldRenderer(nullptr);
}

TEST(ScreenFields, AShorterTextLeavesTheTailOfTheLongerOneBeforeIt) {
  Screen screen;
  CountingRenderer renderer;
  screen.SetFieldRenderer(&renderer);
  screen.WriteField(1, 3, 1, true, Hashes(9));
  screen.WriteField(0, 3, 1, true, Words("x"));
  screen.WriteField(1, 3, 1, true, Hashes(4));
  EXPECT_EQ(screen.RowText(3).substr(0, 10), "#########" " ");
  EXPECT_EQ(screen.cursorRow(), 4);
  screen.SetFieldRenderer(nullptr);
}

TEST(ScreenFields, PlainWritesAndColoursComeAfterWhatIsPending) {
  Screen screen;
  CountingRenderer renderer;
  screen.SetFieldRenderer(&renderer);
  screen.SetColours(14, 1);
  screen.WriteField(0, 5, 1, false, Words("field"));
  screen.SetColours(7, 0);
  screen.Locate(5, 3);
  screen.Print("X");
  EXPECT_EQ(screen.RowText(5).substr(0, 6), "fiXld ");
  EXPECT_EQ(screen.At(5, 1).colour, 0x1E);
  EXPECT_EQ(screen.At(5, 3).colour, 0x07);
  // Taking the renderer back draws what is still pending with it.
  screen.WriteField(0, 6, 1, false, Words("last"));
  screen.SetFieldRenderer(nullptr);
  EXPECT_EQ(renderer.renders, 2);
  EXPECT_EQ(screen.RowText(6).substr(0, 4), "last");
}

}  // namespace
}  // namespace podium
