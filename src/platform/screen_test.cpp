/*
 * Pins how the 25 by 80 grid wraps, scrolls, colours and trims, then how values kept by a source
 * reach it. Rows and columns count from 1 while RowText gives a plain string, so column c is at
 * index c - 1. TwoLines stamps each value with NextWrite, and its Draw brings the pending ones to
 * the grid once something needs them there. The source tests end with SetSource(nullptr), since
 * `lines` is declared after `screen` and is destroyed before it.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace podium {
namespace {

// Columns 75 to 80 take '0' to '5' and the other four digits go on in row 5, which leaves the
// cursor at column 5.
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
  // The wrap after column 80 and this line end must count as one advance, or a full row would
  // leave a blank row under it.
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
  // One character shorter than the first text, but its own trailing blank lands on the old '2';
  // without that blank the row would show 92.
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
  // The length is given because a plain literal would end at the first NUL.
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
  // The first colour fills the low four bits and the second the high four: 1 * 16 + 7 = 0x17.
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
  // Row 1 is blank but still gives its line break because row 2 has text; no line break follows
  // the last row.
  EXPECT_EQ(screen.Text(), "\n  hello");
}

}  // namespace
}  // namespace podium

namespace podium {
namespace {

// Two lines kept as values: a word at row `wordRow`, and `hashes` '#' at row 2,
// column 5. A shorter word than the pending one is drawn after it, as a
// source must.
class TwoLines : public ScreenSource {
 public:
  // Only the newest word is kept, so a longer one still pending is drawn before it is replaced:
  // "xy" after "abcdefgh" must leave "xycdefgh", and the tail would be lost otherwise.
  void Word(std::string_view text, int row = 2) {
    if (Pending(wordWrite_) && text.size() < word_.size()) {
      DrawNow();
    }
    word_.assign(text);
    wordRow_ = row;
    wordWrite_ = NextWrite();
  }
  void Hashes(int count) {
    hashes_ = count;
    hashesWrite_ = NextWrite();
  }
  // Counts writes through the pen, not calls of Draw: one look that draws both values adds 2.
  int draws = 0;

 private:
  // A value stamped at or below `since` is already on the grid and is skipped. Of two pending
  // values the later one is drawn last, so it lies on top and decides where the cursor ends. The
  // two branches for the hashes exclude each other, so they are drawn at most once.
  void Draw(const ScreenPen& pen, std::uint64_t since) override {
    const std::string hashes(static_cast<std::size_t>(hashes_), '#');
    const bool word = wordWrite_ > since;
    const bool hash = hashesWrite_ > since;
    if (hash && (!word || hashesWrite_ < wordWrite_)) {
      ++draws;
      // The last argument ends the line after the text: with true the cursor goes to column 1 of
      // the next row, with false it stays behind the text.
      pen.Write(2, 5, hashes, true);
    }
    if (word) {
      ++draws;
      pen.Write(wordRow_, 1, word_, false);
    }
    if (hash && word && hashesWrite_ > wordWrite_) {
      ++draws;
      pen.Write(2, 5, hashes, true);
    }
  }
  std::string word_;
  int wordRow_ = 2;
  int hashes_ = 0;
  std::uint64_t wordWrite_ = 0;
  std::uint64_t hashesWrite_ = 0;
};

class ChangeCount : public ScreenObserver {
 public:
  void Changed(const Screen&) override { ++changes; }
  void BeforeClear(const Screen& screen) override { cleared = screen.RowText(2); }
  void Present(const Screen&) override {}
  int changes = 0;
  std::string cleared;
};

TEST(ScreenSource, DrawnOnlyWhenLookedAtInTheOrderOfTheLastWrites) {
  Screen screen;
  ChangeCount observer;
  screen.SetObserver(&observer);
  TwoLines lines;
  screen.SetSource(&lines);
  // The words are equally long, so none forces a DrawNow, and 2000 writes come down to one draw
  // for each value.
  for (int i = 0; i < 1000; ++i) {
    lines.Hashes(6);
    lines.Word("abcdefgh");
  }
  EXPECT_EQ(lines.draws, 0);
  // The word written last covers the start of the hashes written before it.
  EXPECT_EQ(screen.RowText(2).substr(0, 12), "abcdefgh##  ");
  EXPECT_EQ(lines.draws, 2);
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 9);
  // Drawing tells the observer nothing: only plain writes and NoteProgress do.
  EXPECT_EQ(observer.changes, 0);
  screen.NoteProgress();
  EXPECT_EQ(observer.changes, 1);
  // Looked at again with nothing new written: nothing is drawn.
  EXPECT_EQ(screen.At(2, 1).character, 'a');
  EXPECT_EQ(lines.draws, 2);
  // The other order: the hashes last, with the cursor behind them.
  lines.Word("abcdefgh");
  lines.Hashes(3);
  // The three hashes cover columns 5 to 7, the 'h' of the word shows again at 8, and columns 9 and
  // 10 still hold hashes from the first look.
  EXPECT_EQ(screen.RowText(2).substr(0, 12), "abcd###h##  ");
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorColumn(), 1);
  screen.SetSource(nullptr);
}

TEST(ScreenSource, AShorterTextLeavesTheTailOfTheLongerOneBeforeIt) {
  Screen screen;
  TwoLines lines;
  screen.SetSource(&lines);
  lines.Word("abcdefgh", 3);
  lines.Word("xy", 3);
  EXPECT_EQ(screen.RowText(3).substr(0, 9), "xycdefgh ");
  screen.SetSource(nullptr);
}

TEST(ScreenSource, PlainWritesColoursAndClearsComeAfterWhatIsPending) {
  Screen screen;
  ChangeCount observer;
  screen.SetObserver(&observer);
  TwoLines lines;
  screen.SetSource(&lines);
  screen.SetColours(14, 1);
  lines.Word("source", 5);
  // The pending word belongs to the colours in force when it was written, so it must be drawn
  // before they change: column 1 keeps 0x1E, and only the X printed later gets 0x07.
  screen.SetColours(7, 0);
  screen.Locate(5, 3);
  screen.Print("X");
  EXPECT_EQ(screen.RowText(5).substr(0, 7), "soXrce ");
  EXPECT_EQ(screen.At(5, 1).colour, 0x1E);
  EXPECT_EQ(screen.At(5, 3).colour, 0x07);
  // The observer's look before a clear sees what is pending.
  lines.Hashes(2);
  screen.Cls();
  EXPECT_EQ(observer.cleared.substr(0, 8), "    ##  ");
  // Setting the source aside draws what is still pending with it; a source
  // set aside keeps its later writes until it is taken back.
  lines.Word("last", 6);
  screen.SetSource(nullptr);
  EXPECT_EQ(screen.RowText(6).substr(0, 5), "last ");
  lines.Word("later", 7);
  EXPECT_EQ(screen.RowText(7).substr(0, 5), "     ");
  screen.SetSource(&lines);
  EXPECT_EQ(screen.RowText(7).substr(0, 5), "later");
  screen.SetSource(nullptr);
}

}  // namespace
}  // namespace podium
