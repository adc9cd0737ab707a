/*
 * Checks the conversion to a time of day with fixed fields, then the real clock against itself and
 * the C library, and last that Pause sleeps at least as long as asked. The real-clock checks allow
 * for time passing between readings.
 */
#include "platform/posix/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

namespace podium {
namespace {

TEST(TimeOfDayFrom, HundredthsAreTruncatedNotRounded) {
  struct tm local {};
  local.tm_hour = 23;
  local.tm_min = 59;
  local.tm_sec = 59;
  struct Case {
    long nanoseconds;
    int hundredths;
  };
  // The values sit at the edges of a hundredth: 9,999,999 ns is still 0, and 995,000,000 ns would
  // become 100 if it were rounded.
  for (const Case c : {Case{0, 0}, Case{9'999'999, 0}, Case{10'000'000, 1}, Case{995'000'000, 99},
                       Case{999'999'999, 99}}) {
    const TimeOfDay time = TimeOfDayFrom(local, c.nanoseconds);
    EXPECT_EQ(time.hundredths, c.hundredths) << c.nanoseconds;
    EXPECT_EQ(time.hours, 23);
    EXPECT_EQ(time.minutes, 59);
    EXPECT_EQ(time.seconds, 59);
  }
  local.tm_sec = 60;
  EXPECT_EQ(TimeOfDayFrom(local, 0).seconds, 59) << "a leap second stays within the minute";
}

TEST(PosixClock, ReadingsAgreeWithEachOtherAndWithLocalTime) {
  PosixClock clock;
  const double seconds = clock.SecondsSinceMidnight();
  const TimeOfDay now = clock.Now();
  const CalendarDate today = clock.Today();
  EXPECT_GE(seconds, 0.0);
  EXPECT_LT(seconds, 86400.0);
  // Now drops what lies below a hundredth, so this sum can be slightly less than the earlier
  // reading.
  const double fromNow =
      now.hours * 3600.0 + now.minutes * 60.0 + now.seconds + now.hundredths / 100.0;
  // A second apart at most, unless midnight fell between the two readings.
  const double apart = std::fabs(fromNow - seconds);
  // Across midnight, 86399.99 followed by 0.00 gives 86399.99 apart, which the second test
  // accepts.
  EXPECT_TRUE(apart < 1.0 || apart > 86399.0) << seconds << " vs " << fromNow;

  const time_t system = ::time(nullptr);
  struct tm local {};
  ::localtime_r(&system, &local);
  // This reading is later than Today's, so just after midnight Today may still hold the previous
  // date.
  if (local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec < 2) {
    GTEST_SKIP() << "too close to midnight to compare dates";
  }
  EXPECT_EQ(today.year, local.tm_year + 1900);
  EXPECT_EQ(today.month, local.tm_mon + 1);
  EXPECT_EQ(today.day, local.tm_mday);
}

TEST(PosixClock, PauseSleepsAndIgnoresNonsense) {
  PosixClock clock;
  const auto start = std::chrono::steady_clock::now();
  clock.Pause(0.02);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
  const auto again = std::chrono::steady_clock::now();
  clock.Pause(-5);
  clock.Pause(0);
  // NaN compares false with everything, so it must be turned away like zero and negative values.
  clock.Pause(std::numeric_limits<double>::quiet_NaN());
  EXPECT_LT(std::chrono::steady_clock::now() - again, std::chrono::seconds(1));
}

}  // namespace
}  // namespace podium
