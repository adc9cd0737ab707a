/*
 * Pins the exact text of the row pieces, since their readers go by column. The helpers build slots
 * holding a padded name, and the tests compare whole strings for entries, empty places, negative
 * values, values wider than their picture and short dates. Changing a picture, a gap or the
 * empty-place text breaks several of them at once.
 */
#include "bulletin/bulletin_rows.h"

#include <gtest/gtest.h>

#include "numbers/number_text.h"

namespace podium {
namespace {

// A 25-character name field as the passes deliver it, trailing blanks included.
std::string Name(std::string_view name) {
  std::string field(name);
  // resize cuts as well as pads, so a name longer than 25 characters would lose its end here.
  field.resize(25, ' ');
  return field;
}

// Time and date stay empty because LeftHalf and RightHalf don't read them; rows that print them
// are built from Caller.
RankSlot Entry(std::string valueText, std::string_view name = "John Smith") {
  return RankSlot{std::move(valueText), Name(name), "", ""};
}

RankSlot Caller(std::string valueText, std::string timeText, std::string dateText) {
  return RankSlot{std::move(valueText), Name("John Smith"), std::move(timeText),
                  std::move(dateText)};
}

TEST(BulletinRowsTest, ExampleRowsLineUpInTheirColumns) {
  EXPECT_EQ(LeftHalf(1, Entry(" 1234567")) + RightHalf(Entry(" 4321", "Mary Jones")),
            "( 1)      1,234,567  John Smith                 4,321  Mary Jones\r\n");
  EXPECT_EQ(LeftHalf(3, RankSlot{}) + RightHalf(RankSlot{}),
            "( 3)              0  (Slot Empty)                   0  (Slot Empty)             \r\n");
  EXPECT_EQ(CallersRow(1, Caller(" 1234", "21:47", "961130")),
            "( 1)          1,234  John Smith                    21:47 On 11/30/96\r\n");
}

TEST(BulletinRowsTest, EmptyPlaceTakesTheSameColumnsAsAnEntry) {
  const std::string empty = LeftHalf(7, RankSlot{}) + RightHalf(RankSlot{});
  // The left half takes 4 for the place, 15 for the value and 27 for the gap and name, which is
  // 46; the right half takes 7 and 27, which is 34. The last 2 are the line end.
  EXPECT_EQ(empty.size(), 80u + 2u);
  EXPECT_EQ(LeftHalf(7, RankSlot{}).size(), 46u);
  EXPECT_EQ(LeftHalf(7, Entry(" 5")).size(), 46u);
  // An empty text and the number text of 0 are both an empty place.
  EXPECT_EQ(LeftHalf(7, Entry(" 0")), LeftHalf(7, RankSlot{}));
  EXPECT_EQ(RightHalf(Entry(" 0")), RightHalf(RankSlot{}));
}

TEST(BulletinRowsTest, LeftNameKeepsItsBlanksRightNameLosesThem) {
  EXPECT_EQ(LeftHalf(2, Entry(" 9", "Al")), "( 2)              9  Al                       ");
  EXPECT_EQ(RightHalf(Entry(" 9", "Al")), "      9  Al\r\n");
  // Only blanks go; a name of blanks alone leaves nothing after the value.
  EXPECT_EQ(RightHalf(Entry(" 9", "Tab\t")), "      9  Tab\t\r\n");
  EXPECT_EQ(RightHalf(Entry(" 9", "")), "      9  \r\n");
}

TEST(BulletinRowsTest, NamesPassByteForByte) {
  // A hex escape runs on through any hex digits after it. Here r and l end the escapes; before a
  // letter from a to f the literal would have to be split.
  const std::string name = "J\x81rgen M\x94ller";  // code page 437 letters
  EXPECT_EQ(LeftHalf(1, Entry(" 3", name)), "( 1)              3  " + Name(name));
  EXPECT_EQ(RightHalf(Entry(" 3", name)), "      3  " + name + "\r\n");
}

TEST(BulletinRowsTest, PlaceNumbersFillTwoPositions) {
  EXPECT_EQ(LeftHalf(1, RankSlot{}).substr(0, 4), "( 1)");
  EXPECT_EQ(LeftHalf(12, RankSlot{}).substr(0, 4), "(12)");
  EXPECT_EQ(LeftHalf(50, RankSlot{}).substr(0, 4), "(50)");
}

TEST(BulletinRowsTest, ValuesTooWideForThePictureShiftTheLine) {
  // 1,234,567 needs 9 characters where the picture has 7. With the percent sign it takes 10, so
  // the name starts three columns further right.
  EXPECT_EQ(RightHalf(Entry(" 1234567", "Mary Jones")), "%1,234,567  Mary Jones\r\n");
  EXPECT_EQ(LeftHalf(1, Entry(" 1000000000000")),
            "( 1)%1,000,000,000,000  John Smith               ");
  // Past the digits the picture code prints in full, the value comes out with an exponent:
  // 10000000000000 times 10^3 is the 10^16 given.
  EXPECT_EQ(CallersRow(1, Caller(" 1D+16", "21:47", "961130")),
            "( 1)% 10000000000000D+03  John Smith                    21:47 On 11/30/96\r\n");
}

TEST(BulletinRowsTest, LargeMessageCountsPrintFromTheirSingleText) {
  // 16,777,217 messages become the single 16,777,216, kept as " 1.677722E+07".
  const std::string text = NumberToText(16777217, NumberKind::kSingle);
  // The single's text keeps seven digits, so 1.677722E+07 reads back as 16,777,220 and not as the
  // 16,777,216 that was stored.
  EXPECT_EQ(LeftHalf(1, Entry(text)), "( 1)     16,777,220  John Smith               ");
  EXPECT_EQ(RightHalf(Entry(text, "Mary Jones")), "%16,777,220  Mary Jones\r\n");
}

TEST(BulletinRowsTest, NegativeValueWritesNothingForItsHalf) {
  EXPECT_EQ(LeftHalf(4, Entry("-5")), "");
  // Not even the line end: the next text continues the same line.
  EXPECT_EQ(RightHalf(Entry("-5")), "");
  EXPECT_EQ(CallersRow(4, Caller("-5", "21:47", "961130")), "");
}

TEST(BulletinRowsTest, CallersRowOnlyForAnEntry) {
  // Empty value text reads as 0, which is not above 0, so no row is made and the empty date is not
  // looked at.
  EXPECT_EQ(CallersRow(2, Caller("", "", "")), "");
  EXPECT_EQ(CallersRow(2, Caller(" 0", "21:47", "961130")), "");
  EXPECT_EQ(CallersRow(2, Caller(" 1", "00:00", "000101")),
            "( 2)              1  John Smith                    00:00 On 01/01/00\r\n");
}

TEST(BulletinRowsTest, ShortDateTextGivesAShortDate) {
  // In 9611 the month is at offset 2 and the year at 0, but the day would start at offset 4, the
  // end of the text. It stays empty between its slashes.
  EXPECT_EQ(CallersRow(1, Caller(" 1", "21:4", "9611")),
            "( 1)              1  John Smith                    21:4 On 11//96\r\n");
  EXPECT_EQ(CallersRow(1, Caller(" 1", "", "")),
            "( 1)              1  John Smith                     On //\r\n");
}

}  // namespace
}  // namespace podium
