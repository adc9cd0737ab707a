#include "ranking/rank_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/run_failure.h"
#include "ranking/testing/text_candidates.h"

namespace podium {
namespace {

// Pads with spaces to 25 characters; a longer name would be cut to 25. Comparisons against
// nameText need this padded form.
std::string Name(std::string_view name) {
  std::string padded(name);
  padded.resize(25, ' ');
  return padded;
}

class RankTableTest : public ::testing::Test {
 protected:
  void Insert(RankTable& table, std::string_view value, std::string_view name,
              std::string_view time = {}, std::string_view date = {}) {
    testing::InsertText(table, value, Name(name), time, date);
  }

  // value and trimmed name of every slot, "" for an empty one.
  static std::vector<std::string> Slots(const RankTable& table) {
    std::vector<std::string> slots;
    for (int i = 0; i < table.slotCount(); ++i) {
      const RankSlot& s = table.slot(i);
      // The search gives npos for an empty name and for one made only of spaces, so both count as
      // empty here. A slot with a value but a blank name would still show as the value and a
      // slash.
      const auto end = s.nameText.find_last_not_of(' ');
      const std::string name = end == std::string::npos ? "" : s.nameText.substr(0, end + 1);
      slots.push_back(s.valueText.empty() && name.empty() ? "" : s.valueText + "/" + name);
    }
    return slots;
  }
};

TEST_F(RankTableTest, OneCandidateTakesFirstPlaceAndTheRestStayEmpty) {
  RankTable table(10);
  Insert(table, " 5", "Al");
  // A top count of 10 gives 13 slots: the 10 places and three more below them.
  std::vector<std::string> expected(13, "");
  expected[0] = " 5/Al";
  EXPECT_EQ(Slots(table), expected);
  // Slots() trims names, so the stored padding has to be checked separately.
  EXPECT_EQ(table.slot(0).nameText, Name("Al"));
}

TEST_F(RankTableTest, ValuesCompareAsNumbersNotAsText) {
  RankTable table(4);
  Insert(table, " 9", "Nine");
  Insert(table, " 10", "Ten");
  Insert(table, " 1.677722E+07", "Exp");  // reads as 16,777,220
  Insert(table, " 16777219", "Int");
  // Compared as text, " 9" would come first, since '9' sorts after '1'.
  EXPECT_EQ(Slots(table), (std::vector<std::string>{" 1.677722E+07/Exp", " 16777219/Int", " 10/Ten",
                                                    " 9/Nine", "", "", ""}));
}

TEST_F(RankTableTest, EqualValueKeepsEarlierArrivalAbove) {
  RankTable table(3);
  Insert(table, " 7", "Zed");
  Insert(table, " 7", "Abe");
  // Equal as numbers though not as text: still the later one stays below.
  Insert(table, " 1.677722E+07", "First");
  Insert(table, " 16777220", "Second");
  EXPECT_EQ(Slots(table), (std::vector<std::string>{" 1.677722E+07/First", " 16777220/Second",
                                                    " 7/Zed", " 7/Abe", "", ""}));
}

TEST_F(RankTableTest, ZeroAndNegativeValuesNeverTakeAPlace) {
  RankTable table(2);
  // Blank text and "abc" count as zero here and raise no failure, unlike the unreadable values
  // tested further down.
  for (const char* value : {" 0", "", "   ", "abc", " 0", "-0"}) {
    Insert(table, value, "Zero");
  }
  EXPECT_EQ(table.slot(0).valueText, "");
  EXPECT_EQ(table.slot(1).valueText, "");
  // The smallest negative sinks below the insertion slot, and the one it
  // passed is left in the insertion slot; a candidate that neither rises nor
  // sinks is not copied at all.
  Insert(table, "-3", "A");
  Insert(table, "-7", "B");
  Insert(table, "-5", "C");
  EXPECT_EQ(Slots(table), (std::vector<std::string>{"", "", "-3/A", "-7/B", ""}));
  // D rises to the top and pushes the two empty places down one, so an empty entry overwrites A in
  // slot 2. B sits below the insertion slot and is untouched.
  Insert(table, " 1", "D");
  EXPECT_EQ(Slots(table), (std::vector<std::string>{" 1/D", "", "", "-7/B", ""}));
}

TEST_F(RankTableTest, CandidateEqualToLastPlaceStaysOutAndOneGreaterReplacesIt) {
  RankTable table(2);
  Insert(table, " 9", "A");
  Insert(table, " 5", "B");
  Insert(table, " 5", "C");
  // C ties with B and gets no place, yet it is kept in slot 2, just below the two places.
  EXPECT_EQ(Slots(table), (std::vector<std::string>{" 9/A", " 5/B", " 5/C", "", ""}));
  Insert(table, " 6", "D");
  // D pushes B down into slot 2, which overwrites C.
  EXPECT_EQ(Slots(table), (std::vector<std::string>{" 9/A", " 6/D", " 5/B", "", ""}));
  Insert(table, " 10", "E");
  EXPECT_EQ(Slots(table), (std::vector<std::string>{" 10/E", " 9/A", " 6/D", "", ""}));
}

// Each of these candidates rises to the place just below the top, in rising
// order, with the table read only at the end: the batches merge by themselves
// and only the last candidates of each can still rise.
TEST_F(RankTableTest, CandidatesRisingBelowTheTopKeepTheirOrderAcrossBatches) {
  RankTable table(10);
  Insert(table, " 100000", "Top");
  for (int value = 1; value <= 2000; ++value) {
    Insert(table, " " + std::to_string(value), "N" + std::to_string(value));
  }
  std::vector<std::string> expected = {" 100000/Top"};
  // Nine values, 2000 down to 1992, fill the places left under Top.
  for (int value = 2000; value > 1991; --value) {
    expected.push_back(" " + std::to_string(value) + "/N" + std::to_string(value));
  }
  const std::vector<std::string> slots = Slots(table);
  // Only the 10 places are compared; the slots below them are left out.
  EXPECT_EQ(std::vector<std::string>(slots.begin(), slots.begin() + 10), expected);
}

TEST_F(RankTableTest, EntryKeepsItsTimeAndDateWhenItMoves) {
  RankTable table(3);
  Insert(table, " 30", "First", "08:15", "960102");
  Insert(table, " 20", "Second", "09:00", "960203");
  Insert(table, " 10", "Third", "10:45", "960304");
  Insert(table, " 40", "Top", "23:59", "991231");
  const struct {
    int slot;
    const char* value;
    const char* name;
    const char* time;
    // Slot 3 is already outside the three places, so Third also shows that an entry pushed out of
    // the ranking keeps its time and date.
    const char* date;
  } expected[] = {{0, " 40", "Top", "23:59", "991231"},
                  {1, " 30", "First", "08:15", "960102"},
                  {2, " 20", "Second", "09:00", "960203"},
                  {3, " 10", "Third", "10:45", "960304"}};
  for (const auto& e : expected) {
    const RankSlot& s = table.slot(e.slot);
    EXPECT_EQ(s.valueText, e.value) << e.slot;
    EXPECT_EQ(s.nameText, Name(e.name)) << e.slot;
    EXPECT_EQ(s.timeText, e.time) << e.slot;
    EXPECT_EQ(s.dateText, e.date) << e.slot;
  }
}

TEST_F(RankTableTest, TopCountGivesSlotsPlacesAndComparedPositions) {
  // The places are the whole part of the top count: what the bulletins print
  // and the last position the "Comparing" line shows.
  const struct {
    double topCount;
    int slots;
    int places;
  } cases[] = {{1, 4, 1},      {10, 13, 10}, {10.5, 13, 10}, {11.5, 15, 11}, {12.5, 15, 12},
               {10.7, 14, 10}, {0.5, 3, 0},  {49.9, 53, 49}, {50, 53, 50}};
  for (const auto& c : cases) {
    RankTable table(c.topCount);
    Insert(table, " 1", "A");
    EXPECT_EQ(table.slotCount(), c.slots) << c.topCount;
    EXPECT_EQ(table.places(), c.places) << c.topCount;
    EXPECT_EQ(table.slot(0).valueText, c.places > 0 ? " 1" : "") << c.topCount;
  }
}

TEST_F(RankTableTest, TopCountOfOneHasOnePlaceAndFourSlots) {
  RankTable table(1);
  Insert(table, " 3", "A");
  Insert(table, " 8", "B");
  Insert(table, "-2", "C");
  // B pushes A down to slot 1. C then sinks to slot 2, and the empty entry it passes moves up into
  // slot 1, overwriting A.
  EXPECT_EQ(Slots(table), (std::vector<std::string>{" 8/B", "", "-2/C", ""}));
}

TEST_F(RankTableTest, TopCountOutsideItsRangeIsAnInternalError) {
  // 50.5 lies just past the largest accepted count, 50. NaN is listed because its ordered
  // comparisons are all false, so a check that only asks "too small or too large" would let it in.
  for (double topCount : {0.0, -1.0, 50.5, 1e9, std::nan("")}) {
    try {
      RankTable table(topCount);
      // Reached only if the constructor did not throw. ADD_FAILURE records the miss without ending
      // the test, so the remaining counts are still tried.
      ADD_FAILURE() << "no failure for " << topCount;
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), kInternalError) << topCount;
    }
  }
}

TEST_F(RankTableTest, SlotOutsideTheTableIsAnInternalError) {
  const RankTable table(2);
  // A top count of 2 gives slots 0 to 4, so 5 is the first index past the end.
  for (int index : {-1, 5, 1000}) {
    try {
      table.slot(index);
      ADD_FAILURE() << "no failure for " << index;
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), kInternalError) << index;
    }
  }
}

TEST_F(RankTableTest, UnreadableValueFailsAndLeavesTheTableAsItWas) {
  RankTable table(2);
  Insert(table, " 4", "Kept");
  const std::vector<std::string> before = Slots(table);
  // The two texts fail in different ways: "1.5%" is not accepted as a number, while 1E400 is
  // beyond the range of a double, about 1.8E308.
  const std::pair<const char*, int> unreadable[] = {{"1.5%", kTypeMismatch}, {"1E400", kOverflow}};
  for (const auto& [value, code] : unreadable) {
    try {
      Insert(table, value, "Bad");
      ADD_FAILURE() << "no failure for " << value;
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), code) << value;
    }
  }
  // Checked after both failures, so neither may leave a partial entry behind. The snapshot covers
  // values and names, not times or dates.
  EXPECT_EQ(Slots(table), before);
}

}  // namespace
}  // namespace podium
