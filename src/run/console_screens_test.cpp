#include "run/console_screens.h"

#include <gtest/gtest.h>

#include "platform/testing/doubles.h"
#include "platform/title_banner.h"

namespace podium {
namespace {

// Each frame row is 1 + 77 + 1 = 79 characters; the blank at the end stands for column 80, so
// these compare with a whole 80-column row.
const std::string kTop = "\xC9" + std::string(77, '\xCD') + "\xBB ";
const std::string kSide = "\xBA" + std::string(77, ' ') + "\xBA ";
const std::string kBottom = "\xC8" + std::string(77, '\xCD') + "\xBC ";

class ConsoleScreensTest : public ::testing::Test {
 protected:
  std::string Row(int row) { return screen.RowText(row); }
  std::string Trimmed(int row) {
    std::string text = screen.RowText(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased and "" comes back.
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  // Columns 1 to 78, the frame's left side and inside, without trailing blanks.
  std::string Inside(int row) {
    std::string text = screen.RowText(row).substr(0, 78);
    return text.erase(text.find_last_not_of(' ') + 1);
  }

  Screen screen;
  testing::FixedMemoryGauge memory;
  // Declared last because it holds references to the two above. It is destroyed first, and its
  // destructor still draws what is pending on the screen.
  ConsoleScreens screens{screen, memory};
};

TEST_F(ConsoleScreensTest, StartFrameCoversRowsOneToThirteenLeavingColumnEighty) {
  screens.ShowStartFrame();
  EXPECT_EQ(Row(1), kTop);
  for (int row = 2; row <= 12; ++row) {
    EXPECT_EQ(Row(row), kSide) << row;
  }
  EXPECT_EQ(Row(13), kBottom);
  EXPECT_EQ(Trimmed(14), "");
  EXPECT_EQ(screen.cursorRow(), 14);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.At(1, 1).colour, 0x03);
}

TEST_F(ConsoleScreensTest, SearchScreenFramesRowsOneToTwentyThree) {
  screens.ShowStartFrame();
  screens.SearchScreen();
  EXPECT_EQ(Row(1), kTop);
  EXPECT_EQ(Row(23), kBottom);
  EXPECT_EQ(Row(18).substr(0, 47), "\xBA Searching, Please Wait . . . ESCape To Abort!");
  // Index 78 is column 79: the text written over the row must leave the right side of the frame
  // standing.
  EXPECT_EQ(Row(18).substr(78), "\xBA ");
  EXPECT_EQ(Trimmed(24), "");
}

TEST_F(ConsoleScreensTest, InfoProgressWritesInsideTheStartFrame) {
  screens.ShowStartFrame();
  screens.ShowWorkingLine("USERS.INF");
  // One byte short of 613 KiB, so the 612 expected below shows that the figure is rounded down.
  memory.freeBytes = 612 * 1024 + 1023;
  screens.ShowInfoHeading(7);
  screens.ShowInfoUser("John Smith               ", 1234, 0);
  EXPECT_EQ(Row(11).substr(0, 50), "\xBA Working The USERS.INF First, Please StandBy...  ");
  EXPECT_EQ(Row(3).substr(0, 65),
            "\xBA Press ESCape To Abort!" + std::string(21, ' ') + "Getting Record:  7  ");
  EXPECT_EQ(Row(2).substr(2, kTitleBanner.size() + 22),
            std::string(kTitleBanner) + "        Memory:  612 K");
  EXPECT_EQ(Row(5).substr(0, 40), "\xBA User      : John Smith                ");
  // Counts are set to the right in seven places after a blank: 1234 becomes "  1,234" and 0 gets
  // six blanks before it.
  EXPECT_EQ(Row(6).substr(0, 21), "\xBA Msgs Read :   1,234");
  EXPECT_EQ(Row(7).substr(0, 21), "\xBA Msgs Left :       0");
}

TEST_F(ConsoleScreensTest, RemainingCountShowsTheFractionOfAPartialRecord) {
  screens.SearchScreen();
  // The remaining figure is the count less the record number: 2.5 - 1 gives 1.5, then 2.5 - 2
  // gives .5, written without a leading zero.
  screens.UsersProgress("USERS", 1, 2.5);
  EXPECT_EQ(Trimmed(6).substr(0, 47), "\xBA Searching Record:  1  Records Remaining:  1.5");
  screens.UsersProgress("USERS", 2, 2.5);
  // The shorter figure leaves the tail of the longer one standing.
  EXPECT_EQ(Row(6).substr(0, 48), "\xBA Searching Record:  2  Records Remaining:  .5  ");
}

// A path too long for its row is shown shortened, decided against the widest
// free-memory figure, so the row keeps inside the frame and the path keeps one
// form as the figure moves; row 5 stays as it was.
TEST_F(ConsoleScreensTest, LongUsersPathIsShortenedToStayInsideTheFrame) {
  screens.SearchScreen();
  const std::string path = "/srv/bbs/nodes/main/data/users/" + std::string(20, 'd') + "/USERS";
  ASSERT_EQ(path.size(), 57u);
  for (std::uint64_t kib : {100ull, 12'345'678ull, 9'999'999'999ull}) {
    memory.freeBytes = kib * 1024;
    ConsoleScreens fresh{screen, memory};
    fresh.UsersProgress(path, 1, 10);
    const std::string figure = " " + std::to_string(kib) + " ";
    EXPECT_EQ(Inside(4),
              "\xBA Now Working The .../USERS File, Please StandBy -- :" + figure + "K Remaining")
        << kib;
    EXPECT_EQ(Row(4).substr(78), "\xBA ") << kib;
    EXPECT_EQ(Row(5), kSide) << kib;
    screen.Cls();
    fresh.SearchScreen();
  }
  // A path that fits is shown as configured, and the Info path of row 11 too.
  memory.freeBytes = 100 * 1024;
  screens.UsersProgress("USERS", 1, 10);
  EXPECT_EQ(Inside(4), "\xBA Now Working The USERS File, Please StandBy -- : 100 K Remaining");
  screens.ShowStartFrame();
  screens.ShowWorkingLine(path + ".INF");
  EXPECT_EQ(Inside(11),
            "\xBA Working The .../" + std::string(20, 'd') + "/USERS.INF First, Please StandBy...");
  EXPECT_EQ(Row(11).substr(78), "\xBA ");
}

// The pass picks the place: column 50 of row 5 for kInfo, column 55 of row 6 for kUsers.
TEST_F(ConsoleScreensTest, ComparingAndPrintingSitAtTheirPlaces) {
  screens.ShowComparing(Pass::kInfo, 10);
  screens.ShowComparing(Pass::kUsers, 50);
  screens.ShowPrinting(0);
  EXPECT_EQ(Row(5).substr(49, 17), "Comparing :  10  ");
  EXPECT_EQ(Row(6).substr(54, 17), "Comparing :  50  ");
  EXPECT_EQ(Row(22).substr(0, 16), " Printing :  0  ");
}

TEST_F(ConsoleScreensTest, NameAndCityLineKeepsBothFieldsWhole) {
  UserRecord record;
  std::string name = "Jos\x82 M\x81ller";
  std::string city = "Z\x81rich";
  // Padding to the full field size makes the copies below fill both arrays to their last byte, as
  // the expected row counts on.
  name.resize(record.name.size(), ' ');
  city.resize(record.city.size(), ' ');
  std::copy(name.begin(), name.end(), record.name.begin());
  std::copy(city.begin(), city.end(), record.city.begin());
  screens.ShowNameAndCity(record);
  EXPECT_EQ(Row(21).substr(2, 51), name + "  " + city);
}

TEST_F(ConsoleScreensTest, ElapsedLineClearsAndUsesItsPicture) {
  screens.ShowStartFrame();
  screens.ShowElapsedTime(12.345678);
  // 12.345678 is rounded to two decimals, and the 40 blanks complete the row, so nothing of the
  // start frame may remain in it.
  EXPECT_EQ(Row(10), "  Total Time Elapsed:      12.35 Seconds" + std::string(40, ' '));
  EXPECT_EQ(Trimmed(1), "");
}

}  // namespace
}  // namespace podium
