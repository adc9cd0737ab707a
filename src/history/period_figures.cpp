/*
 * Works out period figures field by field, through two forms of Growth: the overload for 32-bit
 * signed counters returns 64 bits, and the template keeps the type it is given.
 */
#include "history/period_figures.h"

namespace podium {

namespace {

template <class Value>
Value Growth(Value now, Value then) {
  // Two 16-bit counters subtract as int; with now not below then the difference is at most 65535,
  // so the cast back loses nothing.
  return now < then ? now : static_cast<Value>(now - then);
}

std::int64_t Growth(std::int32_t now, std::int32_t then) {
  // Both sides are widened before subtracting, as 2147483647 less -1 would overflow 32 bits.
  return now < then ? std::int64_t{now} : std::int64_t{now} - std::int64_t{then};
}

}  // namespace

InfoFigures PeriodFigures(const InfoCounters& now, const InfoCounters& then) {
  return InfoFigures{Growth(now.messagesRead, then.messagesRead),
                     Growth(now.messagesLeft, then.messagesLeft)};
}

UsersFigures PeriodFigures(const UsersCounters& now, const UsersCounters& then) {
  return UsersFigures{Growth(now.timesOn, then.timesOn), Growth(now.uploads, then.uploads),
                      Growth(now.downloads, then.downloads),
                      Growth(now.uploadBytes, then.uploadBytes),
                      Growth(now.downloadBytes, then.downloadBytes)};
}

InfoFigures FiguresFromZero(const InfoCounters& now) {
  return InfoFigures{now.messagesRead, now.messagesLeft};
}

UsersFigures FiguresFromZero(const UsersCounters& now) {
  return UsersFigures{now.timesOn, now.uploads, now.downloads, now.uploadBytes,
                      now.downloadBytes};
}

}  // namespace podium
