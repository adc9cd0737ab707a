#pragma once

#include <string>

#include "platform/clock.h"

namespace podium {

// "hh:mm:ss", hundredths of 50 and more rounding up a second; the hours are not
// wrapped, so 23:59:59.50 gives "24:00:00".
std::string ClockTime(const TimeOfDay& time);

// "mm-dd-yyyy".
std::string ClockDate(const CalendarDate& date);

}  // namespace podium
