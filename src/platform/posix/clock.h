#pragma once

#include <time.h>

#include "platform/clock.h"

namespace podium {

// The system clock in local time.
class PosixClock : public Clock {
 public:
  double SecondsSinceMidnight() override;
  // Hundredths are truncated, never rounded: 12:00:00.999 is 12:00:00.99.
  TimeOfDay Now() override;
  CalendarDate Today() override;
  // Sleeps; a signal cuts the sleep short so the next key poll can see it.
  void Pause(double seconds) override;
};

// The time of day of a local broken-down time and the nanoseconds past its
// second: hundredths truncated, a leap second shown as second 59.
TimeOfDay TimeOfDayFrom(const struct tm& local, long nanoseconds);

}  // namespace podium
