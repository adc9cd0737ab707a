/*
 * Checks the truncation on hand-made times, and the live clock only by relations between its
 * readings, since the real time can't be predicted.
 */
#include "platform/windows/clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace podium {
namespace {

TEST(WindowsClockTest, HundredthsAreTruncated) {
  SYSTEMTIME local{};
  local.wHour = 23;
  local.wMinute = 59;
  local.wSecond = 59;
  local.wMilliseconds = 999;
  const TimeOfDay time = TimeOfDayFrom(local);
  EXPECT_EQ(time.hours, 23);
  EXPECT_EQ(time.minutes, 59);
  EXPECT_EQ(time.seconds, 59);
  EXPECT_EQ(time.hundredths, 99);
  // Below ten milliseconds the integer division leaves 0.
  local.wMilliseconds = 9;
  EXPECT_EQ(TimeOfDayFrom(local).hundredths, 0);
}

TEST(WindowsClockTest, ReadingsAgreeWithEachOther) {
  WindowsClock clock;
  const double before = clock.SecondsSinceMidnight();
  const TimeOfDay now = clock.Now();
  const CalendarDate today = clock.Today();
  const double after = clock.SecondsSinceMidnight();
  // The bounds below hold only if both readings fall on the same day.
  ASSERT_LE(before, after) << "midnight passed during the test";
  const double seconds = now.hours * 3600.0 + now.minutes * 60.0 + now.seconds;
  // Now is compared in whole seconds, so the lower bound drops its fraction too: 10.7 before and
  // 10 from Now still agree.
  EXPECT_GE(seconds, std::floor(before));
  EXPECT_LE(seconds, after);
  EXPECT_GE(today.year, 2000);
  EXPECT_GE(today.month, 1);
  EXPECT_LE(today.month, 12);
  EXPECT_GE(today.day, 1);
  EXPECT_LE(today.day, 31);
}

TEST(WindowsClockTest, PauseLetsTimePass) {
  WindowsClock clock;
  const double before = clock.SecondsSinceMidnight();
  clock.Pause(0.05);
  const double after = clock.SecondsSinceMidnight();
  if (after >= before) {  // not across midnight
    // Asks for less than the 0.05 s requested, which tolerates a coarse clock.
    EXPECT_GE(after - before, 0.04);
  }
}

}  // namespace
}  // namespace podium
