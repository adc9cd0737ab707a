#include "bulletin/bulletin_tables.h"

#include <gtest/gtest.h>

#include <vector>

#include "bulletin/testing/publish_test_support.h"
#include "platform/run_failure.h"
#include "platform/testing/doubles.h"
#include "ranking/testing/text_candidates.h"

namespace podium {
namespace {

using testing::Publish;

class TableFilesTest : public ::testing::Test {
 protected:
  // Publishes both files whichever path is asked for, so a test calls it once and then reads the
  // other file from the map.
  std::string Written(const std::string& path) {
    Publish(combined);
    Publish(topic);
    return files.files.at(path);
  }

  // Declared before the two bulletin files because they are built on it and must be destroyed
  // before it.
  testing::MemoryFileSystem files;
  BulletinFile combined{files, "BULL"};
  BulletinFile topic{files, "podium.x"};
  std::vector<int> printed;
  PrintingCallback showPrinting = [this](int slot) { printed.push_back(slot); };
};

TEST_F(TableFilesTest, CallersTableSkipsEmptyPlacesButShowsEverySlot) {
  RankTable timesOn(4);
  testing::InsertText(timesOn, " 7", "Al                       ", "08:15", "960102");
  // Inserted second but printed first: the table ranks by value, and 9 beats 7.
  testing::InsertText(timesOn, " 9", "Bo                       ", "23:59", "991231");
  // Goes to the combined file only, which shows that the topic file gets the rows and nothing
  // else.
  combined.Write("before\r\n");
  WriteCallersTable(timesOn, 4, combined, topic, showPrinting);
  const std::string rows =
      "( 1)              9  Bo                            23:59 On 12/31/99\r\n"
      "( 2)              7  Al                            08:15 On 01/02/96\r\n";
  EXPECT_EQ(Written("BULL"), "before\r\n" + rows);
  EXPECT_EQ(files.files.at("podium.x"), rows);
  EXPECT_EQ(printed, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(TableFilesTest, TwoColumnRowsGoToBothFilesWithTheirPlaces) {
  RankTable left(2);
  RankTable right(2);
  // Only the right table has an entry, so the first row pairs an empty left half with a filled
  // right one.
  testing::InsertText(right, " 3", "Cy                       ");
  WriteTwoColumnTable(left, right, 2, combined, topic, showPrinting);
  const std::string rows =
      "( 1)              0  (Slot Empty)                   3  Cy\r\n"
      "( 2)              0  (Slot Empty)                   0  (Slot Empty)             \r\n";
  EXPECT_EQ(Written("BULL"), rows);
  EXPECT_EQ(files.files.at("podium.x"), rows);
  EXPECT_EQ(printed, (std::vector<int>{0, 1}));
}

TEST_F(TableFilesTest, TableWithFewerSlotsThanPlacesIsAnInternalError) {
  RankTable small(1);
  try {
    // One place more than the table has slots, the smallest mismatch that must be refused.
    WriteCallersTable(small, small.slotCount() + 1, combined, topic, showPrinting);
    FAIL() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), kInternalError);
  }
  EXPECT_TRUE(printed.empty());
}

}  // namespace
}  // namespace podium
