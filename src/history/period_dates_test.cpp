/*
 * Checks the date arithmetic in two ways: tables of chosen dates with their expected period starts
 * and standings, and a walk over 400 years that tests DayNumber, DateOfDayNumber and PeriodStart
 * against each other. Dates are compared and reported as text made by Text, so a failure shows
 * them in readable form. The tests share no state.
 */
#include "history/period_dates.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/run_failure.h"

namespace podium {
namespace {

// Zero padding makes year 1 read "0001-01-01", the form the expected strings in the tables use.
std::string Text(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

struct StartCase {
  CalendarDate date;
  const char* week;
  const char* month;
  const char* year;
};

TEST(PeriodDatesTest, PeriodStartsAcrossMondaysMonthEndsYearEndsAndLeapDays) {
  const StartCase cases[] = {
      {{2026, 12, 21}, "2026-12-21", "2026-12-01", "2026-01-01"},  // a Monday is its own start
      {{2026, 12, 25}, "2026-12-21", "2026-12-01", "2026-01-01"},
      {{2026, 12, 27}, "2026-12-21", "2026-12-01", "2026-01-01"},  // Sunday ends the week
      {{2026, 11, 30}, "2026-11-30", "2026-11-01", "2026-01-01"},  // month's last day, a Monday
      {{2026, 12, 31}, "2026-12-28", "2026-12-01", "2026-01-01"},
      {{2027, 1, 1}, "2026-12-28", "2027-01-01", "2027-01-01"},    // ISO week of the old year
      {{2021, 1, 3}, "2020-12-28", "2021-01-01", "2021-01-01"},    // week 53 of 2020
      {{2008, 12, 31}, "2008-12-29", "2008-12-01", "2008-01-01"},  // week 1 of 2009
      {{2024, 2, 29}, "2024-02-26", "2024-02-01", "2024-01-01"},   // leap day
      {{2024, 3, 3}, "2024-02-26", "2024-03-01", "2024-01-01"},    // week over a leap day
      {{2000, 2, 29}, "2000-02-28", "2000-02-01", "2000-01-01"},   // leap by the 400 rule
      {{1970, 1, 1}, "1969-12-29", "1970-01-01", "1970-01-01"},
      {{1, 1, 3}, "0001-01-01", "0001-01-01", "0001-01-01"},
      {{9999, 12, 31}, "9999-12-27", "9999-12-01", "9999-01-01"},
  };
  // Each date is tried with all three periods, and the trace names the date, since the table row
  // is not otherwise visible in a failure.
  for (const StartCase& c : cases) {
    SCOPED_TRACE(Text(c.date));
    EXPECT_EQ(Text(PeriodStart(Period::kWeek, c.date)), c.week);
    EXPECT_EQ(Text(PeriodStart(Period::kMonth, c.date)), c.month);
    EXPECT_EQ(Text(PeriodStart(Period::kYear, c.date)), c.year);
  }
}

TEST(PeriodDatesTest, EveryDayOfFourCenturiesIsOneAfterTheDayBefore) {
  // Anchors, then the property: consecutive days have consecutive numbers and
  // every number gives its date back, across 1900 (no leap day) and 2000 (one).
  EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
  // 30 years of 365 days and the 7 leap days from 1972 to 1996 make 10957; January's 31 and 28
  // more days of February make 11016.
  EXPECT_EQ(DayNumber({2000, 2, 29}), 11016);
  EXPECT_EQ(DayNumber({1, 1, 1}), -719162);
  // Starting from the day before the walk lets the first pass of the loop check its number like
  // the later ones.
  std::int64_t previous = DayNumber({1799, 12, 31});
  int mondays = 0;
  for (CalendarDate date{1800, 1, 1}; date.year < 2200;) {
    const std::int64_t days = DayNumber(date);
    // ASSERT ends the test at the first break in the sequence; EXPECT would go on and could report
    // a failure for each of the remaining days.
    ASSERT_EQ(days, previous + 1) << Text(date);
    ASSERT_EQ(Text(DateOfDayNumber(days)), Text(date));
    const CalendarDate monday = PeriodStart(Period::kWeek, date);
    ASSERT_LE(days - DayNumber(monday), 6) << Text(date);
    mondays += IsSameDate(monday, date) ? 1 : 0;
    previous = days;
    // Steps to the next day through IsValidDate alone, so the walk does not lean on the day
    // numbers it tests. 31 December becomes day 32, then month 13, and both are refused before 1
    // January of the next year is taken.
    CalendarDate next{date.year, date.month, date.day + 1};
    if (!IsValidDate(next)) next = {date.year, date.month + 1, 1};
    if (!IsValidDate(next)) next = {date.year + 1, 1, 1};
    date = next;
  }
  // The 400 years hold 146097 days, exactly 20871 weeks, so the division leaves no remainder and
  // the count holds whatever weekday the walk starts on.
  EXPECT_EQ(mondays, (DayNumber({2200, 1, 1}) - DayNumber({1800, 1, 1})) / 7);
}

// Covers both sides of the century rule, as 2000 divides by 400 and 1900 does not, and values just
// outside the limits for day, month and year.
TEST(PeriodDatesTest, OnlyCalendarDaysAreDates) {
  EXPECT_TRUE(IsValidDate({2024, 2, 29}));
  EXPECT_TRUE(IsValidDate({2000, 2, 29}));
  EXPECT_FALSE(IsValidDate({1900, 2, 29}));
  EXPECT_FALSE(IsValidDate({2023, 2, 29}));
  EXPECT_FALSE(IsValidDate({2023, 4, 31}));
  EXPECT_FALSE(IsValidDate({2023, 0, 1}));
  EXPECT_FALSE(IsValidDate({2023, 13, 1}));
  EXPECT_FALSE(IsValidDate({2023, 1, 0}));
  EXPECT_FALSE(IsValidDate({0, 1, 1}));
  EXPECT_FALSE(IsValidDate({10000, 1, 1}));
  // The start of a month is built without looking at the day, so this throws only because
  // PeriodStart checks the date before it chooses the period.
  EXPECT_THROW(PeriodStart(Period::kMonth, {2023, 2, 30}), RunFailure);
}

struct StandingCase {
  Period period;
  CalendarDate taken;
  CalendarDate today;
  SnapshotStanding standing;
};

TEST(PeriodDatesTest, SnapshotStandsInTodaysPeriodAnEarlierOneOrTheFuture) {
  using enum SnapshotStanding;
  const StandingCase cases[] = {
      {Period::kWeek, {2026, 12, 21}, {2026, 12, 27}, kCurrent},  // Monday to Sunday
      {Period::kWeek, {2026, 12, 27}, {2026, 12, 28}, kOlder},    // Sunday, then Monday
      {Period::kWeek, {2026, 12, 28}, {2027, 1, 3}, kCurrent},    // one week over the year's end
      {Period::kMonth, {2026, 12, 28}, {2027, 1, 3}, kOlder},
      {Period::kYear, {2026, 12, 28}, {2027, 1, 3}, kOlder},
      {Period::kMonth, {2024, 2, 1}, {2024, 2, 29}, kCurrent},
      {Period::kMonth, {2024, 2, 29}, {2024, 3, 1}, kOlder},
      {Period::kYear, {2026, 1, 1}, {2026, 12, 31}, kCurrent},
      {Period::kYear, {2025, 12, 31}, {2026, 1, 1}, kOlder},
      {Period::kMonth, {2026, 12, 25}, {2026, 12, 25}, kCurrent},  // taken earlier today
      {Period::kMonth, {2020, 12, 25}, {2026, 12, 25}, kOlder},    // same day, years ago
      {Period::kWeek, {2026, 12, 23}, {2026, 12, 22}, kFuture},    // same week, but a day ahead
      {Period::kYear, {2027, 1, 1}, {2026, 12, 31}, kFuture},
  };
  // The trace gives the period as its enumerator's number: 0 for a week, 1 for a month, 2 for a
  // year.
  for (const StandingCase& c : cases) {
    SCOPED_TRACE(Text(c.taken) + " on " + Text(c.today) + " period " +
                 std::to_string(static_cast<int>(c.period)));
    EXPECT_EQ(StandingOfSnapshot(c.period, c.taken, c.today), c.standing);
  }
}

}  // namespace
}  // namespace podium
