#include "numbers/clock_text.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

TEST(ClockTime, RoundsHalfSecondsUpAndNeverWrapsTheHours) {
  const struct {
    TimeOfDay time;
    const char* text;
  } cases[] = {
      {{9, 59, 59, 70}, "10:00:00"},  {{9, 59, 59, 49}, "09:59:59"},  {{9, 59, 59, 50}, "10:00:00"},
      {{23, 59, 59, 50}, "24:00:00"}, {{23, 59, 59, 49}, "23:59:59"}, {{0, 0, 0, 0}, "00:00:00"},
      {{12, 5, 9, 99}, "12:05:10"},   {{7, 14, 59, 50}, "07:15:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClockTime(c.time), c.text) << c.text;
  }
}

TEST(ClockDate, ShowsMonthDayAndFourDigitYear) {
  const struct {
    CalendarDate date;
    const char* text;
  } cases[] = {
      {{1996, 11, 30}, "11-30-1996"},
      {{2000, 1, 1}, "01-01-2000"},
      {{2099, 12, 31}, "12-31-2099"},
      {{2100, 2, 3}, "02-03-2100"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClockDate(c.date), c.text) << c.text;
  }
}

}  // namespace
}  // namespace podium
