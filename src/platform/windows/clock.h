#pragma once

#include <windows.h>

#include "platform/clock.h"

namespace podium {

// The system clock in local time, to the millisecond the system keeps.
class WindowsClock : public Clock {
 public:
  double SecondsSinceMidnight() override;
  // Hundredths are truncated, never rounded: 12:00:00.999 is 12:00:00.99.
  TimeOfDay Now() override;
  CalendarDate Today() override;
  // Sleeps; an end request (see ConsoleControlGuard) cuts the sleep short so the
  // next key poll can see it.
  void Pause(double seconds) override;
};

// The time of day of a local system time: hundredths truncated.
TimeOfDay TimeOfDayFrom(const SYSTEMTIME& local);

}  // namespace podium
