#include "run/console_screens.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/testing/doubles.h"
#include "run/title_banner.h"

namespace podium {
namespace {

const std::string kTop = "\xC9" + std::string(77, '\xCD') + "\xBB ";
const std::string kSide = "\xBA" + std::string(77, ' ') + "\xBA ";
const std::string kBottom = "\xC8" + std::string(77, '\xCD') + "\xBC ";

class ConsoleScreensTest : public ::testing::Test {
 protected:
  std::string Row(int row) { return screen.RowText(row); }
  std::string Trimmed(int row) {
    std::string text = screen.RowText(row);
    return text.erase(text.find_last_not_of(' ') + 1);
  }

  Screen screen;
  testing::FixedMemoryGauge memory;
  ConsoleScreens screens{screen, memory};
};

TEST_F(ConsoleScreensTest, StartFrameCoversRowsOneToThirteenLeavingColumnEighty) {
  screens.StartFrame();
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
  screens.StartFrame();
  screens.SearchScreen();
  EXPECT_EQ(Row(1), kTop);
  EXPECT_EQ(Row(23), kBottom);
  EXPECT_EQ(Row(18).substr(0, 47), "\xBA Searching, Please Wait . . . ESCape To Abort!");
  EXPECT_EQ(Row(18).substr(78), "\xBA ");
  EXPECT_EQ(Trimmed(24), "");
}

TEST_F(ConsoleScreensTest, InfoProgressWritesInsideTheStartFrame) {
  screens.StartFrame();
  screens.WorkingLine("USERS.INF");
  memory.freeBytes = 612 * 1024 + 1023;
  screens.InfoHeading(7);
  screens.InfoUser("John Smith               ", 1234, 0);
  EXPECT_EQ(Row(11).substr(0, 50), "\xBA Working The USERS.INF First, Please StandBy...  ");
  EXPECT_EQ(Row(3).substr(0, 65),
            "\xBA Press ESCape To Abort!" + std::string(21, ' ') + "Getting Record:  7  ");
  EXPECT_EQ(Row(2).substr(2, kTitleBanner.size() + 22),
            std::string(kTitleBanner) + "        Memory:  612 K");
  EXPECT_EQ(Row(5).substr(0, 40), "\xBA User      : John Smith                ");
  EXPECT_EQ(Row(6).substr(0, 21), "\xBA Msgs Read :   1,234");
  EXPECT_EQ(Row(7).substr(0, 21), "\xBA Msgs Left :       0");
}

TEST_F(ConsoleScreensTest, RemainingCountShowsTheFractionOfAPartialRecord) {
  screens.SearchScreen();
  screens.UsersProgress("USERS", 1, 2.5);
  EXPECT_EQ(Trimmed(6).substr(0, 47), "\xBA Searching Record:  1  Records Remaining:  1.5");
  screens.UsersProgress("USERS", 2, 2.5);
  screens.Flush();
  // The shorter figure leaves the tail of the longer one standing.
  EXPECT_EQ(Row(6).substr(0, 48), "\xBA Searching Record:  2  Records Remaining:  .5  ");
}

TEST_F(ConsoleScreensTest, LongUsersPathWrapsToColumnOneOfRowFive) {
  screens.SearchScreen();
  const std::string path(60, 'P');
  memory.freeBytes = 100 * 1024;
  screens.UsersProgress(path, 1, 10);
  const std::string line =
      "Now Working The " + path + " File, Please StandBy -- : 100 K Remaining ";
  EXPECT_EQ(Row(4).substr(2), line.substr(0, 78));
  EXPECT_EQ(Row(5).substr(0, line.size() - 78), line.substr(78));
  EXPECT_EQ(Row(9).substr(2, kTitleBanner.size()), kTitleBanner);
  EXPECT_EQ(Row(13).substr(2, kSupportLine.size()), kSupportLine);
}

TEST_F(ConsoleScreensTest, ComparingAndPrintingSitAtTheirPlaces) {
  screens.ShowComparing(Pass::kInfoPass, 10);
  screens.ShowComparing(Pass::kUsersPass, 50);
  screens.ShowPrinting(0);
  EXPECT_EQ(Row(5).substr(49, 17), "Comparing :  10  ");
  EXPECT_EQ(Row(6).substr(54, 17), "Comparing :  50  ");
  EXPECT_EQ(Row(22).substr(0, 16), " Printing :  0  ");
}

TEST_F(ConsoleScreensTest, NameAndCityLineKeepsBothFieldsWhole) {
  UserRecord record;
  std::string name = "Jos\x82 M\x81ller";
  std::string city = "Z\x81rich";
  name.resize(record.name.size(), ' ');
  city.resize(record.city.size(), ' ');
  std::copy(name.begin(), name.end(), record.name.begin());
  std::copy(city.begin(), city.end(), record.city.begin());
  screens.NameAndCity(record);
  EXPECT_EQ(Row(21).substr(2, 51), name + "  " + city);
}

TEST_F(ConsoleScreensTest, ElapsedLineClearsAndUsesItsPicture) {
  screens.StartFrame();
  screens.ElapsedTime(12.345678);
  EXPECT_EQ(Row(10), "  Total Time Elapsed:      12.35 Seconds" + std::string(40, ' '));
  EXPECT_EQ(Trimmed(1), "");
}

// Counts the writes the screen reports.
class ChangeCounter : public ScreenObserver {
 public:
  void Changed(const Screen&) override { ++changes; }
  void BeforeClear(const Screen&) override {}
  void Present(const Screen&) override {}
  int changes = 0;
};

TEST_F(ConsoleScreensTest, FirstCallShowsAtOnceAndLaterOnesWithTheNextFlush) {
  ChangeCounter counter;
  screen.SetObserver(&counter);
  screens.SearchScreen();
  screens.UsersProgress("USERS", 1, 100);
  EXPECT_EQ(Row(6).substr(2, 46), "Searching Record:  1  Records Remaining:  99  ");
  counter.changes = 0;
  screens.UsersProgress("USERS", 2, 100);
  screens.UsersProgress("USERS", 3, 100);
  EXPECT_EQ(counter.changes, 0);
  EXPECT_EQ(Row(6).substr(2, 46), "Searching Record:  1  Records Remaining:  99  ");
  screens.Flush();
  EXPECT_EQ(Row(6).substr(2, 46), "Searching Record:  3  Records Remaining:  97  ");
  EXPECT_EQ(screen.cursorRow(), 14);  // below the support line, the last line written
  EXPECT_EQ(screen.cursorColumn(), 1);
  // After a clear, the first call shows at once again.
  screens.SearchScreen();
  screens.UsersProgress("USERS", 4, 100);
  EXPECT_EQ(Row(6).substr(2, 46), "Searching Record:  4  Records Remaining:  96  ");
  screen.SetObserver(nullptr);
}

// A terminal shows the screen as it is, so a long pass must reach it without
// anyone flushing.
TEST_F(ConsoleScreensTest, LongPassReachesTheScreenWithoutAFlush) {
  screens.SearchScreen();
  for (long number = 1; number <= 20000; ++number) {
    screens.UsersProgress("USERS", number, 200000);  // lengths steady from 10000 on
  }
  const std::string shown = Row(6).substr(20, 6);
  EXPECT_GT(std::stol(shown), 19000) << Row(6);
}

// A count too wide for its picture, then a narrow one, leaves the tail of the
// wide one standing: a batch must keep the tail of the latest wide count, so the
// narrow call flushes the wide one first.
TEST_F(ConsoleScreensTest, LayoutChangeInABatchKeepsTheTailOfTheLongerText) {
  screens.StartFrame();
  screens.InfoUser("Ann", 1234567, 0);  // "%1,234,567", shown at once
  screens.InfoUser("Ann", 1234560, 0);  // waits
  screens.InfoUser("Ann", 999, 0);      // "    999" over "%1,234,560"
  screens.Flush();
  EXPECT_EQ(Row(6).substr(2, 22), "Msgs Read :     999560");
}

// The remaining figure ends just before "Comparing" and then grows by one cell
// over its first letter; "Comparing" is written again at the next record.
TEST_F(ConsoleScreensTest, FigureGrowingOverTheComparingTextIsCoveredUntilItComesAgain) {
  screens.SearchScreen();
  screens.UsersProgress("USERS", 1, 12340001);  // " 1.234E+07 " ends in column 54
  screens.ShowComparing(Pass::kUsersPass, 50);
  screens.Flush();
  EXPECT_EQ(Row(6).substr(43, 26), " 1.234E+07 Comparing :  50");
  screens.UsersProgress("USERS", 1, 12345001);  // " 1.2345E+07 " covers column 55
  screens.Flush();
  EXPECT_EQ(Row(6).substr(43, 26), " 1.2345E+07 omparing :  50");
  screens.ShowComparing(Pass::kUsersPass, 50);
  screens.Flush();
  EXPECT_EQ(Row(6).substr(43, 26), " 1.2345E+07Comparing :  50");
}

// Batches must leave every cell, colour and the cursor exactly as writing every
// call in turn does. The reference flushes after every call, so each is written
// at once. Both get the same calls, with long paths and names that make lines
// wrap over one another, figures that grow and shrink, and the same writes of
// their own and colour changes in between (after a flush, as the contract asks);
// the screens are compared whenever the batched one is flushed.
TEST(ConsoleScreensBatchTest, FlushedBatchesLeaveTheScreenOfWritingEveryCall) {
  std::mt19937 random(1996);
  const auto pick = [&](int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(random);
  };
  Screen batched;
  Screen full;
  testing::FixedMemoryGauge batchedMemory;
  testing::FixedMemoryGauge fullMemory;
  ConsoleScreens batchedScreens(batched, batchedMemory);
  ConsoleScreens fullScreens(full, fullMemory);
  // Paths of every length up to three rows, so lines end in every column and
  // wrap over the lines below; each kept alive for the whole run, as settings are.
  std::vector<std::string> paths;
  for (int length = 0; length <= 240; ++length) {
    paths.push_back(
        std::string(static_cast<std::size_t>(length), static_cast<char>('A' + length % 26)));
  }
  UserRecord record;
  record.name.fill(' ');
  record.city.fill(' ');
  std::string name(25, ' ');
  long number = 1;
  for (int step = 0; step < 40000; ++step) {
    const int action = pick(16);
    const auto both = [&](auto call) {
      call(batchedScreens);
      call(fullScreens);
      fullScreens.Flush();
    };
    if (action == 0) {
      const int row = 1 + pick(25);
      const int column = 1 + pick(80);
      const std::string text(static_cast<std::size_t>(pick(30)), static_cast<char>('a' + pick(26)));
      batchedScreens.Flush();
      for (Screen* s : {&batched, &full}) {
        s->Locate(row, column);
        s->Print(text);
      }
    } else if (action == 1) {
      const int foreground = pick(16);
      batchedScreens.Flush();
      batched.Color(foreground, 0);
      full.Color(foreground, 0);
    } else if (action == 2 && pick(20) == 0) {
      both([](ConsoleScreens& c) { c.SearchScreen(); });
    } else if (action == 3) {
      batchedMemory.freeBytes = fullMemory.freeBytes =
          static_cast<std::uint64_t>(pick(3)) * 1024 * 999;
    } else if (action <= 5) {
      number = pick(8) == 0 ? 1 + pick(20000000) : number + 1;
      both([&](ConsoleScreens& c) { c.InfoHeading(number); });
    } else if (action == 6) {
      name[static_cast<std::size_t>(pick(25))] = static_cast<char>('A' + pick(3));
      const std::string shown =
          pick(10) == 0 ? name.substr(0, static_cast<std::size_t>(pick(26))) : name;
      const double read = pick(2) == 0 ? pick(100) : pick(20000000);
      const double left = pick(3) == 0 ? -pick(5) : pick(1000) + 0.5 * pick(2);
      both([&](ConsoleScreens& c) { c.InfoUser(shown, read, left); });
    } else if (action == 7) {
      record.name[static_cast<std::size_t>(pick(25))] = static_cast<char>('A' + pick(3));
      both([&](ConsoleScreens& c) { c.NameAndCity(record); });
    } else if (action <= 10) {
      const std::string& path = paths[static_cast<std::size_t>(pick(4) == 0 ? pick(241) : 5)];
      const double counts[] = {10, 999, 2000000, 2500000.5, 123456789};
      const double count = counts[pick(5)];
      number = pick(4) == 0 ? 1 + pick(static_cast<int>(count)) : number + 1;
      both([&](ConsoleScreens& c) { c.UsersProgress(path, number, count); });
    } else if (action <= 12) {
      const Pass pass = pick(2) == 0 ? Pass::kInfoPass : Pass::kUsersPass;
      const int position = pick(4) == 0 ? 7 : 50;
      both([&](ConsoleScreens& c) { c.ShowComparing(pass, position); });
    } else if (action == 13) {
      const int slot = pick(50);
      both([&](ConsoleScreens& c) { c.ShowPrinting(slot); });
    } else if (action == 14) {
      const std::string& path = paths[static_cast<std::size_t>(pick(241))];
      both([&](ConsoleScreens& c) { c.WorkingLine(path); });
    }
    if (pick(50) != 0) {
      continue;
    }
    batchedScreens.Flush();
    for (int row = 1; row <= Screen::kRows; ++row) {
      for (int column = 1; column <= Screen::kColumns; ++column) {
        const Screen::Cell a = batched.At(row, column);
        const Screen::Cell b = full.At(row, column);
        ASSERT_TRUE(a.character == b.character && a.colour == b.colour)
            << "step " << step << " (action " << action << "), row " << row << " column " << column
            << "\n"
            << batched.Text() << "\n---\n"
            << full.Text();
      }
    }
    ASSERT_EQ(batched.cursorRow(), full.cursorRow()) << "step " << step;
    ASSERT_EQ(batched.cursorColumn(), full.cursorColumn()) << "step " << step;
  }
}

}  // namespace
}  // namespace podium
