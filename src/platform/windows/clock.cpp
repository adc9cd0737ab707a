/*
 * Each reading takes the local time afresh and converts it, so two calls can fall on either side
 * of midnight.
 */
#include "platform/windows/clock.h"

#include "platform/windows/console_control.h"

namespace podium {

namespace {

SYSTEMTIME ReadLocal() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return now;
}

}  // namespace

double WindowsClock::SecondsSinceMidnight() {
  const SYSTEMTIME now = ReadLocal();
  return now.wHour * 3600.0 + now.wMinute * 60.0 + now.wSecond + now.wMilliseconds / 1000.0;
}

TimeOfDay TimeOfDayFrom(const SYSTEMTIME& local) {
  return TimeOfDay{local.wHour, local.wMinute, local.wSecond, local.wMilliseconds / 10};
}

TimeOfDay WindowsClock::Now() { return TimeOfDayFrom(ReadLocal()); }

CalendarDate WindowsClock::Today() {
  const SYSTEMTIME now = ReadLocal();
  return CalendarDate{now.wYear, now.wMonth, now.wDay};
}

void WindowsClock::Pause(double seconds) {
  // The negated test also turns away NaN.
  if (!(seconds > 0)) {
    return;
  }
  // Rounds to the nearest millisecond: 0.0016 s gives 2.
  const auto milliseconds = static_cast<DWORD>(seconds * 1000.0 + 0.5);
  // The event is manual-reset, so once an end request has come later pauses return at once too.
  if (const HANDLE end = ConsoleEndEvent(); end != nullptr) {
    ::WaitForSingleObject(end, milliseconds);
  } else {
    ::Sleep(milliseconds);
  }
}

}  // namespace podium
