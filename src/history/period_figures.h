#pragma once

#include <cstdint>

#include "history/history_records.h"

namespace podium {

// A user's figures for a period: what each counter grew by since the period's
// snapshot, on the values as the BBS files store them. A counter that went down
// (the SysOp reset it, or the record now holds another user) counts its whole
// present value: the snapshot's value no longer says where the period began.
// The ranking makes the figures number text as it does the counters of the
// all-time tables. The figures are held in the file's counters struct.
namespace figures_detail {

template <class Value>
Value Growth(Value now, Value then) {
  return now < then ? now : static_cast<Value>(now - then);
}

}  // namespace figures_detail

// Inline: a pass takes them once per record and snapshot.
inline InfoCounters PeriodFigures(const InfoCounters& now, const InfoCounters& then) {
  using figures_detail::Growth;
  return InfoCounters{Growth(now.messagesRead, then.messagesRead),
                      Growth(now.messagesLeft, then.messagesLeft)};
}

inline UserCounters PeriodFigures(const UserCounters& now, const UserCounters& then) {
  using figures_detail::Growth;
  return UserCounters{Growth(now.timesOn, then.timesOn), Growth(now.uploads, then.uploads),
                      Growth(now.downloads, then.downloads),
                      Growth(now.uploadBytes, then.uploadBytes),
                      Growth(now.downloadBytes, then.downloadBytes)};
}

// The figures of a user the snapshot does not hold: new since it was taken, so
// every counter counts from zero.
template <class Counters>
Counters FiguresFromZero(const Counters& now) {
  return now;
}

}  // namespace podium
