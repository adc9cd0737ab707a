#include "bulletin_layout.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "terminal_text.h"

namespace bullview {
namespace {

std::vector<std::string> Texts(const std::vector<Row>& rows) {
  std::vector<std::string> texts;
  for (const Row& row : rows) {
    std::string text;
    // The byte stays in code page 437, so expected texts are compared byte for byte, before any
    // UTF-8 conversion.
    for (const Cell& cell : row) text += static_cast<char>(cell.character);
    texts.push_back(text);
  }
  return texts;
}

// One hexadecimal colour byte per cell, blank-separated: "07 1f 1f".
std::string Colours(const Row& row) {
  std::string out;
  for (const Cell& cell : row) {
    static const char kHex[] = "0123456789abcdef";
    if (!out.empty()) out += ' ';
    out += kHex[cell.colour >> 4];
    out += kHex[cell.colour & 0x0F];
  }
  return out;
}

using RowTexts = std::vector<std::string>;

TEST(BulletinLayout, LineEnds) {
  struct Case {
    std::string bytes;
    RowTexts rows;
  };
  const Case cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\r\ntwo", {"one", "two"}},
      // A lone LF goes down a row and stays in its column: a staircase.
      {"one\ntwo\n", {"one", "   two"}},
      {"a\nb\nc\r\nd", {"a", " b", "  c", "d"}},
      {"\n\nx", {"", "", "x"}},
      {"one\r\n\r\nthree\r\n", {"one", "", "three"}},
      {"a\rb\r\n", {"ab"}},
      {"kept\r\n\x1Agone\r\n", {"kept"}},
      {"half\x1A", {"half"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Texts(LayOutBulletin(c.bytes)), c.rows) << c.bytes;
  }
}

TEST(BulletinLayout, AStaircaseWrapsAtColumn80AndItsBlanksTakeNoColour) {
  const std::string forty(40, '-');
  // The second step fills its row to column 80, which takes the cursor to the
  // next row's column 1, as on a caller's screen; the line feed then moves it
  // down once more.
  EXPECT_EQ(Texts(LayOutBulletin(forty + "\n" + forty + "\n" + forty + "\r\n")),
            (RowTexts{forty, std::string(40, ' ') + forty, "", forty}));
  const std::vector<Row> rows = LayOutBulletin("@X1Fab\ncd\r\n");
  EXPECT_EQ(Texts(rows), (RowTexts{"ab", "  cd"}));
  EXPECT_EQ(Colours(rows[1]), "07 07 1f 1f");
  // A tab in a step counts from the screen's first column.
  EXPECT_EQ(Texts(LayOutBulletin("abc\n\tX")), (RowTexts{"abc", "        X"}));
}

TEST(BulletinLayout, LoneLineFeedsAreCountedUpToTheEndOfFile) {
  EXPECT_EQ(LoneLineFeeds("one\r\ntwo\r\n"), 0u);
  EXPECT_EQ(LoneLineFeeds("one\ntwo\n"), 2u);
  EXPECT_EQ(LoneLineFeeds("\nx\r\n\n"), 2u);
  EXPECT_EQ(LoneLineFeeds("a\r\nb\n\x1A\n\n"), 1u);
}

TEST(BulletinLayout, ColourCodesTakeNoCellAndLastAcrossLines) {
  const std::vector<Row> rows = LayOutBulletin("a@X1Fbc\r\nd@X00e\r\n");
  EXPECT_EQ(Texts(rows), (RowTexts{"abc", "de"}));
  EXPECT_EQ(Colours(rows[0]), "07 1f 1f");
  EXPECT_EQ(Colours(rows[1]), "1f 07");
}

TEST(BulletinLayout, BlinkBitIsDroppedAndOtherCodesStayAsText) {
  // The high bit of 0x9E is dropped, leaving 0x1E. "@X4G" is no code, so it takes four cells and
  // leaves that colour in force up to the last '@'.
  const std::vector<Row> rows = LayOutBulletin("@X9Eb@X4Gc @USER@\r\n");
  EXPECT_EQ(Texts(rows), (RowTexts{"b@X4Gc @USER@"}));
  EXPECT_EQ(rows[0].front().colour, 0x1E);
  EXPECT_EQ(rows[0].back().colour, 0x1E);
}

TEST(BulletinLayout, CodeCutShortByTheLineEndIsShownAsText) {
  // Were the line end skipped while looking for the second digit, "1" and "F" would join into a
  // code and row 1 would be lost.
  const std::vector<Row> rows = LayOutBulletin("x@X1\r\nF\r\n@X");
  EXPECT_EQ(Texts(rows), (RowTexts{"x@X1", "F", "@X"}));
  EXPECT_EQ(Colours(rows[1]), "07");
}

TEST(BulletinLayout, LongLinesWrapAtColumn80) {
  const std::string eighty(80, '=');
  // Exactly 80 cells followed by a line end must not leave an empty row between the two lines.
  EXPECT_EQ(Texts(LayOutBulletin(eighty + "\r\nnext\r\n")), (RowTexts{eighty, "next"}));
  EXPECT_EQ(Texts(LayOutBulletin(eighty + "+\r\n")), (RowTexts{eighty, "+"}));
  // Colour codes take no column, so a coloured 80-character line still fits one row.
  EXPECT_EQ(Texts(LayOutBulletin("@X0E" + eighty + "@X00\r\n")), (RowTexts{eighty}));
}

TEST(BulletinLayout, TabsFillToTheNextMultipleOfEight) {
  EXPECT_EQ(Texts(LayOutBulletin("\tA\r\nabc\tB\r\nabcdefgh\tC\r\n")),
            (RowTexts{"        A", "abc     B", "abcdefgh        C"}));
  // From column 78 the next tab stop is 80, so the tab adds two blanks and D opens the next row.
  const std::vector<Row> wrapped = LayOutBulletin(std::string(78, '.') + "\tD");
  EXPECT_EQ(Texts(wrapped), (RowTexts{std::string(78, '.') + "  ", "D"}));
}

TEST(BulletinLayout, ControlBytesKeepTheirCell) {
  const std::vector<Row> rows = LayOutBulletin(std::string("\x01\x1B[0m\x7F", 6));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].size(), 6u);
  EXPECT_EQ(rows[0][0].character, 0x01);
  EXPECT_EQ(rows[0][1].character, 0x1B);
}

// Whatever the file holds, the rows fit the screen, the blink bit never reaches a
// renderer, and plain terminal text carries no control byte but the line ends.
TEST(BulletinLayout, AnyBytesGiveScreenRowsAndSafeText) {
  // The fixed seed repeats the same byte strings on every run, so a failure can be reproduced.
  std::mt19937 random(1996);
  const std::string likely = "@X@X0F9cG\r\n\t\x1B";
  for (int round = 0; round < 500; ++round) {
    std::string bytes(random() % 400, '\0');
    for (char& byte : bytes) {
      // About half the bytes come from `likely`, because evenly random bytes would seldom form a
      // whole colour code or a CR LF.
      byte = random() % 2 ? likely[random() % likely.size()] : static_cast<char>(random());
    }
    const std::vector<Row> rows = LayOutBulletin(bytes);
    for (const Row& row : rows) {
      ASSERT_LE(row.size(), kScreenColumns);
      for (const Cell& cell : row) ASSERT_EQ(cell.colour & 0x80, 0);
    }
    for (const char c : TerminalText(rows, false)) {
      // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and fail
      // the comparison.
      ASSERT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << static_cast<int>(c);
    }
  }
}

}  // namespace
}  // namespace bullview
