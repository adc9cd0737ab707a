#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "numbers/number_text.h"
#include "platform/run_failure.h"
#include "ranking/rank_category.h"

namespace podium {
namespace {

// FilledWhenShown reports categories in this order, so an expected list must follow it too:
// uploads stand before downloads here, although RankUsersRecord inserts the downloads first.
constexpr RankCategory kAll[] = {RankCategory::kMessagesRead,  RankCategory::kMessagesLeft,
                                 RankCategory::kUploadBytes,   RankCategory::kUploadCount,
                                 RankCategory::kDownloadBytes, RankCategory::kDownloadCount,
                                 RankCategory::kTimesOn};

// Pads with blanks to the field's whole width, as names are compared at full width later; a text
// longer than the field is cut to n characters.
template <std::size_t n>
void Fill(std::array<char, n>& field, std::string_view text) {
  field.fill(' ');
  std::copy_n(text.begin(), std::min(n, text.size()), field.begin());
}

// The five ranked values all differ, so one that lands in the wrong table shows up as a wrong
// text.
UserRecord User(std::string_view name) {
  UserRecord record;
  Fill(record.name, name);
  Fill(record.city, "Springfield");
  Fill(record.lastTimeOn, "21:07");
  Fill(record.lastDateOn, "961130");
  record.securityLevel = 10;
  record.timesOn = 7;
  record.uploads = 5;
  record.downloads = 3;
  record.uploadBytes = 2500000;
  record.downloadBytes = 1234.5;
  return record;
}

// Each test gets a new fixture and so starts with empty tables, but within a test the tables keep
// what earlier calls put in.
class RecordRankingTest : public ::testing::Test {
 protected:
  // The tables that hold the record's candidate in place 1 after its insertions.
  std::vector<RankCategory> FilledWhenShown(const UserRecord& record, double slToExc) {
    std::vector<RankCategory> filled;
    RankUsersRecord(tables, record, slToExc);
    EXPECT_EQ(tables.places(), 10);
    for (RankCategory category : kAll) {
      // An empty value text in slot 0 means that no candidate has taken the first place.
      if (!tables[category].slot(0).valueText.empty()) {
        filled.push_back(category);
      }
    }
    return filled;
  }

  const RankSlot& First(RankCategory category) const { return tables[category].slot(0); }

  RankTables tables{10};
};

TEST_F(RecordRankingTest, UsersRecordFillsItsFiveTablesThenShowsComparingOnce) {
  const UserRecord record = User("Ann Lee");
  EXPECT_EQ(FilledWhenShown(record, 0),
            (std::vector<RankCategory>{RankCategory::kUploadBytes, RankCategory::kUploadCount,
                                       RankCategory::kDownloadBytes, RankCategory::kDownloadCount,
                                       RankCategory::kTimesOn}));
  // A number that is not negative has a blank where the minus sign would stand, hence " 3". An
  // empty value stands for a table the record must not reach, whose name, time and date must be
  // empty as well.
  const struct {
    RankCategory category;
    const char* value;
  } expected[] = {{RankCategory::kDownloadBytes, " 1234.5"},
                  {RankCategory::kDownloadCount, " 3"},
                  {RankCategory::kUploadBytes, " 2500000"},
                  {RankCategory::kUploadCount, " 5"},
                  {RankCategory::kTimesOn, " 7"},
                  {RankCategory::kMessagesRead, ""},
                  {RankCategory::kMessagesLeft, ""}};
  for (const auto& e : expected) {
    const RankSlot& slot = First(e.category);
    EXPECT_EQ(slot.valueText, e.value) << static_cast<int>(e.category);
    EXPECT_EQ(slot.nameText, e.value[0] ? record.nameText() : "") << static_cast<int>(e.category);
    const bool timesOn = e.category == RankCategory::kTimesOn;
    EXPECT_EQ(slot.timeText, timesOn ? "21:07" : "") << static_cast<int>(e.category);
    EXPECT_EQ(slot.dateText, timesOn ? "961130" : "") << static_cast<int>(e.category);
  }
  // The name is shown at the full 25 characters of its field: 7 for "Ann Lee" and 18 blanks.
  // Spelled out here, it does not depend on nameText() as the check in the loop does.
  EXPECT_EQ(First(RankCategory::kTimesOn).nameText, "Ann Lee                  ");
}

// Tries both sides of the limit: level 100 at a setting of 100 is kept out, level 99 is let in.
TEST_F(RecordRankingTest, SecurityLevelAtTheSettingKeepsTheUserOutOfBothDownloadTables) {
  UserRecord record = User("High Level");
  record.securityLevel = 100;
  EXPECT_EQ(FilledWhenShown(record, 100),
            (std::vector<RankCategory>{RankCategory::kUploadBytes, RankCategory::kUploadCount,
                                       RankCategory::kTimesOn}));
  EXPECT_EQ(First(RankCategory::kDownloadBytes).valueText, "");
  EXPECT_EQ(First(RankCategory::kDownloadCount).valueText, "");

  record = User("Just Below");
  record.securityLevel = 99;
  // The first user still fills the upload and calls tables, so the count of 5 shows only that the
  // two download tables have now been filled as well. The name below shows by whom.
  EXPECT_EQ(FilledWhenShown(record, 100).size(), 5u);
  EXPECT_EQ(First(RankCategory::kDownloadCount).nameText, record.nameText());
}

// Read as signed 16-bit numbers, 65535 would be -1 and 40000 would be -25536, and both would fall
// behind 32767.
TEST_F(RecordRankingTest, CountersAboveSignedRangeRankByTheirUnsignedValue) {
  UserRecord most = User("Most Calls");
  most.timesOn = 65535;
  UserRecord many = User("Many Calls");
  many.timesOn = 40000;
  UserRecord fewer = User("Fewer Calls");
  fewer.timesOn = 32767;
  // The records go in neither rising nor falling, so the order of arrival alone cannot give the
  // expected places.
  for (const UserRecord& record : {fewer, most, many}) {
    RankUsersRecord(tables, record, 0);
  }
  const RankTable& timesOn = tables[RankCategory::kTimesOn];
  EXPECT_EQ(timesOn.slot(0).valueText, " 65535");
  EXPECT_EQ(timesOn.slot(0).nameText, most.nameText());
  EXPECT_EQ(timesOn.slot(1).valueText, " 40000");
  EXPECT_EQ(timesOn.slot(2).valueText, " 32767");
}

TEST_F(RecordRankingTest, ZeroAndNegativeByteTotalsAreInsertedButTakeNoPlace) {
  UserRecord record = User("Nothing Sent");
  record.uploadBytes = 0;
  record.downloadBytes = -512;
  record.uploads = 0;
  RankUsersRecord(tables, record, 0);
  EXPECT_EQ(First(RankCategory::kUploadCount).valueText, "");
  EXPECT_EQ(First(RankCategory::kUploadBytes).valueText, "");
  EXPECT_EQ(First(RankCategory::kDownloadBytes).valueText, "");
  // In the ordering LiteralRankTable spells out, a candidate enters at slot 10, behind the ten
  // places. The empty slot 11 reads as 0, which is more than -512, so the two are exchanged; slot
  // 11 is the last one compared, and the value stays there.
  EXPECT_EQ(tables[RankCategory::kDownloadBytes].slot(11).valueText, "-512");
}

TEST_F(RecordRankingTest, InfoRecordFeedsBothMessageTablesAsSingleNumberText) {
  InfoUserRecord record;
  Fill(record.name, "Big Reader");
  record.messagesRead = 16777217;  // a count the file holds beyond single precision
  record.messagesLeft = 12;
  RankInfoRecord(tables, record);
  const RankSlot& read = First(RankCategory::kMessagesRead);
  // 16777217 is 2^24 + 1, which a single cannot hold, so it ranks as 16777216. Those eight digits
  // are more than the seven shown for a single, which gives the exponent form.
  EXPECT_EQ(read.valueText, NumberToText(16777216, NumberKind::kSingle));
  EXPECT_EQ(read.valueText, " 1.677722E+07");
  EXPECT_EQ(read.nameText, record.nameText());
  EXPECT_EQ(First(RankCategory::kMessagesLeft).valueText, " 12");
  EXPECT_EQ(First(RankCategory::kMessagesLeft).nameText, record.nameText());
  for (RankCategory category : kAll) {
    if (category != RankCategory::kMessagesRead && category != RankCategory::kMessagesLeft) {
      EXPECT_EQ(First(category).valueText, "") << static_cast<int>(category);
    }
  }
}

TEST_F(RecordRankingTest, FiguresTakeTheCountersPlaceUnderTheSameRules) {
  UserRecord record = User("Week Caller");
  record.securityLevel = 90;
  // The record's own counters must not leak into the period's tables.
  const UserCounters figures{2, 0, 4, 1e6, 512};
  RankUsersFigures(tables, record, figures, 0);
  EXPECT_EQ(First(RankCategory::kTimesOn).valueText, " 2");
  EXPECT_EQ(First(RankCategory::kTimesOn).timeText, "21:07");
  EXPECT_EQ(First(RankCategory::kTimesOn).dateText, "961130");
  EXPECT_EQ(First(RankCategory::kUploadCount).valueText, "");  // no uploads this period
  EXPECT_EQ(First(RankCategory::kUploadBytes).valueText, NumberToText(1e6, NumberKind::kDouble));
  EXPECT_EQ(First(RankCategory::kDownloadCount).valueText, " 4");
  EXPECT_EQ(First(RankCategory::kDownloadBytes).nameText, record.nameText());

  RankTables barred(10);
  RankUsersFigures(barred, record, figures, 90);  // the download rule holds for periods too
  EXPECT_EQ(barred[RankCategory::kDownloadCount].slot(0).valueText, "");
  EXPECT_EQ(barred[RankCategory::kDownloadBytes].slot(0).valueText, "");
  EXPECT_EQ(barred[RankCategory::kTimesOn].slot(0).valueText, " 2");

  InfoUserRecord reader;
  Fill(reader.name, "Big Reader");
  reader.messagesRead = 5;
  RankInfoFigures(tables, reader, InfoCounters{16777217, 4'294'967'295});
  EXPECT_EQ(First(RankCategory::kMessagesRead).valueText, " 1.677722E+07");
  EXPECT_EQ(First(RankCategory::kMessagesLeft).valueText,
            NumberToText(4294967296.0, NumberKind::kSingle));
}

TEST(RankTablesTest, EveryCategoryHasItsOwnTableOfTheTopCount) {
  RankTables tables(12.5);
  for (RankCategory category : kAll) {
    // The last slot is the top count plus 2, with halves rounded to even: 14.5 gives 14, and slots
    // 0 to 14 make 15.
    EXPECT_EQ(tables[category].slotCount(), 15);
    EXPECT_EQ(tables[category].places(), 12);
  }
  // One candidate in a single table shows whether tables share slots: the other six must stay
  // empty.
  tables[RankCategory::kUploadCount].InsertCandidate(1, NumberKind::kInteger,
                                                     std::string_view("A"));
  const RankTables& view = tables;
  for (RankCategory category : kAll) {
    EXPECT_EQ(view[category].slot(0).valueText, category == RankCategory::kUploadCount ? " 1" : "");
  }
  try {
    // The count is one past the last category, so the lookup itself must throw; the line after it
    // is reached only if it does not.
    tables[static_cast<RankCategory>(kRankCategoryCount)];
    ADD_FAILURE() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), kInternalError);
  }
}

}  // namespace
}  // namespace podium
