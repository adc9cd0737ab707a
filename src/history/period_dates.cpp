/*
 * Converts calendar dates to day numbers and back, and builds the period rules on that arithmetic.
 * PeriodStart finds a week's Monday by stepping back in day numbers, while months and years only
 * reset fields of the date. StandingOfSnapshot orders two days by number, then compares their
 * period starts. Nothing is kept between calls.
 */
#include "history/period_dates.h"

#include "platform/run_failure.h"

namespace podium {

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

void RequireValidDate(const CalendarDate& date) {
  if (!IsValidDate(date)) {
    throw RunFailure(kInternalError, "not a calendar date");
  }
}

// The counting of days in 400-year eras that begin on 1 March, so that the
// leap day falls at the end of each era's year.
constexpr std::int64_t kDaysPerEra = 146097;
constexpr std::int64_t kDaysFromEraStartTo1970 = 719468;

}  // namespace

bool IsSameDate(const CalendarDate& a, const CalendarDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool IsValidDate(const CalendarDate& date) {
  // The month is tested before DaysInMonth runs: && stops at the first false part, and month 13
  // would index past the table.
  return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
         date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

std::int64_t DayNumber(const CalendarDate& date) {
  RequireValidDate(date);
  // January and February count to the year that began the March before: 29 February 2000 gives
  // year 1999, yearOfEra 399 and dayOfYear 365, hence dayOfEra 146096 and the result 11016.
  const std::int64_t year = date.month <= 2 ? date.year - 1 : date.year;
  const std::int64_t era = year / 400;  // the years are positive
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t shiftedMonth = date.month > 2 ? date.month - 3 : date.month + 9;
  const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + date.day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * kDaysPerEra + dayOfEra - kDaysFromEraStartTo1970;
}

CalendarDate DateOfDayNumber(std::int64_t days) {
  const std::int64_t z = days + kDaysFromEraStartTo1970;
  // Division truncates toward zero, so a negative z is shifted to round down: z = -1 gives era -1
  // and dayOfEra 146096.
  const std::int64_t era = (z >= 0 ? z : z - kDaysPerEra + 1) / kDaysPerEra;
  const std::int64_t dayOfEra = z - era * kDaysPerEra;
  // Leap days are taken out before dividing by 365. The last term acts only on the era's final
  // day: 146096 - 100 + 4 - 1 is 145999, year 399, where 146000 would give 400.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  return CalendarDate{year, month, day};
}

CalendarDate PeriodStart(Period period, const CalendarDate& date) {
  RequireValidDate(date);
  switch (period) {
    case Period::kWeek: {
      // The remainder keeps the sign of days + 3, hence the second step: Sunday 28 December 1969
      // is day -4 and gives 6, not -1.
      const std::int64_t days = DayNumber(date);
      // 1 January 1970 was a Thursday: three days after a Monday.
      const std::int64_t sinceMonday = ((days + 3) % 7 + 7) % 7;
      return DateOfDayNumber(days - sinceMonday);
    }
    case Period::kMonth:
      return CalendarDate{date.year, date.month, 1};
    case Period::kYear:
      return CalendarDate{date.year, 1, 1};
  }
  throw RunFailure(kInternalError, "unknown period");
}

SnapshotStanding StandingOfSnapshot(Period period, const CalendarDate& taken,
                                    const CalendarDate& today) {
  if (DayNumber(taken) > DayNumber(today)) {
    return SnapshotStanding::kFuture;
  }
  return IsSameDate(PeriodStart(period, taken), PeriodStart(period, today))
             ? SnapshotStanding::kCurrent
             : SnapshotStanding::kOlder;
}

}  // namespace podium
