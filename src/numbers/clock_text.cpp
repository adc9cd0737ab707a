#include "numbers/clock_text.h"

namespace podium {

namespace {

constexpr int kRoundUpHundredths = 50;
constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;

// At least two digits, zero-filled; a wider number keeps all its digits.
void PutTwoDigits(std::string& out, int value) {
  if (value >= 0 && value < 10) {
    out.push_back('0');
  }
  out.append(std::to_string(value));
}

}  // namespace

std::string ClockTime(const TimeOfDay& time) {
  int seconds = time.seconds;
  int minutes = time.minutes;
  int hours = time.hours;
  if (time.hundredths >= kRoundUpHundredths && ++seconds == kSecondsPerMinute) {
    seconds = 0;
    if (++minutes == kMinutesPerHour) {
      minutes = 0;
      ++hours;  // not wrapped: the last half second of the day shows 24:00:00
    }
  }
  std::string text;
  PutTwoDigits(text, hours);
  text.push_back(':');
  PutTwoDigits(text, minutes);
  text.push_back(':');
  PutTwoDigits(text, seconds);
  return text;
}

std::string ClockDate(const CalendarDate& date) {
  std::string text;
  PutTwoDigits(text, date.month);
  text.push_back('-');
  PutTwoDigits(text, date.day);
  text.push_back('-');
  const std::string year = std::to_string(date.year);
  text.append(year.size() < 4 ? 4 - year.size() : 0, '0').append(year);
  return text;
}

}  // namespace podium
