#pragma once

namespace podium {

struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int hundredths = 0;
};

struct CalendarDate {
  int year = 1970;
  int month = 1;
  int day = 1;
};

// The wall clock of the BBS machine, local time.
class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since local midnight, with a fraction.
  virtual double SecondsSinceMidnight() = 0;
  virtual TimeOfDay Now() = 0;
  virtual CalendarDate Today() = 0;
  // Lets a little time pass while a wait polls the keyboard, so a wait does not
  // spin. A manual clock just moves on by this much.
  virtual void Pause(double seconds) = 0;
};

// Seconds from `start` to `now`, both readings of SecondsSinceMidnight, for
// spans shorter than a day: a negative difference means midnight passed in
// between.
inline double SecondsBetween(double start, double now) {
  constexpr double kSecondsPerDay = 86400.0;
  const double elapsed = now - start;
  return elapsed < 0 ? elapsed + kSecondsPerDay : elapsed;
}

}  // namespace podium
