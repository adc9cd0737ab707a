#include "history/history_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history/history_codec.h"

namespace podium {
namespace {

constexpr bool kAsk = true;

std::string Text(const CalendarDate& date) {
  return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
         std::to_string(date.day);
}

struct Night {
  CalendarDate today;
  std::array<bool, kPeriodCount> asked;  // week, month, year
  std::array<int, kPeriodCount> countsFrom;
  std::vector<int> figureSnapshots;
  // When the night takes a snapshot: the history's snapshots afterwards (their
  // dates), where each was copied from, and each period's snapshot and start.
  std::vector<std::string> snapshots;
  std::vector<int> copiedFrom;
  std::array<int, kPeriodCount> nextSnapshot;
  std::array<std::string, kPeriodCount> nextStart;
  bool clockSetBack = false;  // for the week
  // The snapshots the periods that ended before today close from.
  std::array<int, kPeriodCount> closesFrom{};
};

TEST(HistoryPlanTest, NightsAcrossAYearsEndAMondayAndAMonthsEndKeepEachPeriodsSnapshot) {
  const Night nights[] = {
      // No history yet: the week and the month begin tonight, sharing one snapshot.
      {{2026, 12, 30},
       {kAsk, kAsk, false},
       {0, 0, 0},
       {},
       {"2026-12-30"},
       {0},
       {1, 1, 0},
       {"2026-12-28", "2026-12-1", ""}},
      // Both count from it.
      {{2026, 12, 31}, {kAsk, kAsk, false}, {1, 1, 0}, {1}, {}, {}, {}, {}},
      // New Year's Day, a Friday: the week goes on; the month begins, and the
      // year, asked for the first time, shares the month's new snapshot.
      {{2027, 1, 1},
       {kAsk, kAsk, kAsk},
       {1, 0, 0},
       {1},
       {"2026-12-30", "2027-1-1"},
       {1, 0},
       {1, 2, 2},
       {"2026-12-28", "2027-1-1", "2027-1-1"},
       false,
       {0, 1, 0}},
      // Monday, only the week asked: it begins; the others keep theirs as they are.
      // The week of 30 December closes against its snapshot.
      {{2027, 1, 4},
       {kAsk, false, false},
       {0, 0, 0},
       {1},
       {"2027-1-1", "2027-1-4"},
       {2, 0},
       {2, 1, 1},
       {"2027-1-4", "2027-1-1", "2027-1-1"},
       false,
       {1, 0, 0}},
      // All three: two snapshots, one cursor each.
      {{2027, 1, 5}, {kAsk, kAsk, kAsk}, {2, 1, 1}, {2, 1}, {}, {}, {}, {}},
      // The clock set back two days: the week's snapshot lies ahead and is
      // replaced; the month's, of New Year's Day, still counts.
      {{2027, 1, 3},
       {kAsk, kAsk, false},
       {0, 1, 0},
       {1},
       {"2027-1-1", "2027-1-3"},
       {1, 0},
       {2, 1, 1},
       {"2026-12-28", "2027-1-1", "2027-1-1"},
       true},
      // 1 February 2027 is a Monday: week and month begin together.
      {{2027, 2, 1},
       {kAsk, kAsk, false},
       {0, 0, 0},
       {2, 1},
       {"2027-1-1", "2027-2-1"},
       {1, 0},
       {2, 2, 1},
       {"2027-2-1", "2027-2-1", "2027-1-1"},
       false,
       {2, 1, 0}},
      // A new year, only the year asked.
      {{2028, 1, 1},
       {false, false, kAsk},
       {0, 0, 0},
       {1},
       {"2027-2-1", "2028-1-1"},
       {2, 0},
       {1, 1, 2},
       {"2027-2-1", "2027-2-1", "2028-1-1"},
       false,
       {0, 0, 1}},
      // No period asked: nothing to do.
      {{2028, 1, 2}, {false, false, false}, {0, 0, 0}, {}, {}, {}, {}, {}},
  };
  HistoryHeader history;
  for (const Night& night : nights) {
    SCOPED_TRACE(Text(night.today));
    const HistoryPlan plan = PlanHistory(history, night.asked, night.today);
    for (std::size_t p = 0; p < kPeriodCount; ++p) {
      EXPECT_EQ(plan.periods[p].asked, night.asked[p]) << p;
      EXPECT_EQ(plan.periods[p].countsFrom, night.countsFrom[p]) << p;
      EXPECT_EQ(plan.periods[p].closesFrom, night.closesFrom[p]) << p;
    }
    EXPECT_EQ(plan.period(Period::kWeek).clockSetBack, night.clockSetBack);
    EXPECT_FALSE(plan.period(Period::kMonth).clockSetBack);
    EXPECT_EQ(plan.figureSnapshots, night.figureSnapshots);
    EXPECT_EQ(plan.takesSnapshot, !night.snapshots.empty());
    if (!plan.takesSnapshot) {
      continue;
    }
    EXPECT_EQ(history_codec::HeaderFault(plan.next), "");
    std::vector<std::string> dates;
    for (const CalendarDate& date : plan.next.snapshots) dates.push_back(Text(date));
    EXPECT_EQ(dates, night.snapshots);
    EXPECT_EQ(plan.copiedFrom, night.copiedFrom);
    for (std::size_t p = 0; p < kPeriodCount; ++p) {
      EXPECT_EQ(plan.next.periods[p].snapshot, night.nextSnapshot[p]) << p;
      if (night.nextSnapshot[p] != 0) {
        EXPECT_EQ(Text(plan.next.periods[p].start), night.nextStart[p]) << p;
      }
    }
    history = plan.next;
  }
}

}  // namespace
}  // namespace podium
