#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace podium {

// The three periods a SysOp can ask tables for. Each begins at local midnight:
// a week on its Monday (weeks as ISO 8601 counts them, so one may begin in the
// previous month or year), a month on its 1st, a year on January 1st.
enum class Period { kWeek, kMonth, kYear };

inline constexpr int kPeriodCount = 3;

// Whether `date` names a day of the proleptic Gregorian calendar, years 1 to
// 9999: 29 February only in leap years.
bool IsValidDate(const CalendarDate& date);

// Days from 1 January 1970 to `date` (negative before it). Requires a valid date.
std::int64_t DayNumber(const CalendarDate& date);

// The date `days` days after 1 January 1970; the inverse of DayNumber.
CalendarDate DateOfDayNumber(std::int64_t days);

// The first day of the period of `period` that `date` lies in. Requires a valid
// date (RunFailure 51 otherwise); 1 January 0001 was a Monday, so every valid
// date's week begins on a valid date.
CalendarDate PeriodStart(Period period, const CalendarDate& date);

// Where a snapshot taken on `taken` stands against a run on `today`.
enum class SnapshotStanding {
  kCurrent,  // taken in today's period: the period's figures count from it
  kOlder,    // taken in an earlier period: a new period has begun
  kFuture,   // taken after today: the clock was set back
};

// How a snapshot taken on `taken` stands for `period` on `today`. A snapshot
// taken later than today stands in the future even when both days share a
// period: its counters are newer than the run's clock says the run is.
SnapshotStanding StandingOfSnapshot(Period period, const CalendarDate& taken,
                                    const CalendarDate& today);

// Whether both name the same day.
bool IsSameDate(const CalendarDate& a, const CalendarDate& b);

}  // namespace podium
