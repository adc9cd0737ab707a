/*
 * Takes one reading of the system's real-time clock, split into local fields and nanoseconds, and
 * derives the seconds since midnight, the time of day or the date from it; it also sleeps for a
 * given time.
 */
#include "platform/posix/clock.h"

namespace podium {

namespace {

struct LocalReading {
  struct tm fields {};
  long nanoseconds = 0;
};

LocalReading ReadLocal() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  LocalReading reading;
  ::localtime_r(&now.tv_sec, &reading.fields);
  // Both parts come from the same timespec, so the fraction belongs to the second in the fields.
  reading.nanoseconds = now.tv_nsec;
  return reading;
}

}  // namespace

double PosixClock::SecondsSinceMidnight() {
  const LocalReading now = ReadLocal();
  return now.fields.tm_hour * 3600.0 + now.fields.tm_min * 60.0 + now.fields.tm_sec +
         static_cast<double>(now.nanoseconds) / 1e9;
}

TimeOfDay TimeOfDayFrom(const struct tm& local, long nanoseconds) {
  // A leap second reads as 60; the time of day shows it as the last second.
  const int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;
  return TimeOfDay{local.tm_hour, local.tm_min, seconds,
                   static_cast<int>(nanoseconds / 10'000'000)};
}

TimeOfDay PosixClock::Now() {
  const LocalReading now = ReadLocal();
  return TimeOfDayFrom(now.fields, now.nanoseconds);
}

CalendarDate PosixClock::Today() {
  const LocalReading now = ReadLocal();
  // tm_year counts from 1900 and tm_mon from 0.
  return CalendarDate{now.fields.tm_year + 1900, now.fields.tm_mon + 1, now.fields.tm_mday};
}

void PosixClock::Pause(double seconds) {
  // Written as a negation so that NaN returns here too.
  if (!(seconds > 0)) {
    return;
  }
  const auto whole = static_cast<time_t>(seconds);
  // 1.25 becomes 1 second and 250,000,000 nanoseconds.
  const timespec wait{whole, static_cast<long>((seconds - static_cast<double>(whole)) * 1e9)};
  ::nanosleep(&wait, nullptr);
}

}  // namespace podium
