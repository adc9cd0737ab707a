#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bbsdata/record_layout.h"
#include "bbsdata/user_record.h"
#include "history/history_layout.h"
#include "history/period_dates.h"
#include "platform/clock.h"

namespace podium {

// A name as the BBS file stores it, 25 bytes, trailing blanks included: the
// history matches users by it, never by its display form.
using StoredName = std::array<char, layout::kNameWidth>;
static_assert(layout::kNameWidth == history_layout::kStoredNameWidth &&
              layout::kInfoNameWidth == history_layout::kStoredNameWidth);

// Whether the `Length` bytes at `a` and `b` are the same, compared in
// overlapping word loads (Length from 8 to 32): nearly every record of a pass
// is compared so once per snapshot, and the library's comparison is a call.
template <std::size_t Length>
inline bool SameBytes(const void* a, const void* b) {
  static_assert(Length >= 8 && Length <= 32);
  constexpr std::size_t kWords = (Length + 7) / 8;
  std::uint64_t differ = 0;
  for (std::size_t i = 0; i < kWords; ++i) {
    const std::size_t offset = i + 1 == kWords ? Length - 8 : 8 * i;
    std::uint64_t wa;
    std::uint64_t wb;
    std::memcpy(&wa, static_cast<const char*>(a) + offset, 8);
    std::memcpy(&wb, static_cast<const char*>(b) + offset, 8);
    differ |= wa ^ wb;
  }
  return differ == 0;
}

// Whether the 25 bytes at `bytes` are `name`.
inline bool HoldsStoredName(const void* bytes, const StoredName& name) {
  return SameBytes<sizeof(StoredName)>(bytes, name.data());
}

// One user's counters in a snapshot, under the record number the user had in
// the BBS file that night (1-based) and the name stored there.
template <class Counters>
struct SnapshotRecord {
  std::uint32_t recordNumber = 0;
  StoredName name{};
  Counters counters{};
};
using InfoSnapshotRecord = SnapshotRecord<InfoCounters>;
using UsersSnapshotRecord = SnapshotRecord<UserCounters>;

// What the history holds for one period: the day the period began and the
// snapshot (1-based; 0 when the history holds nothing for the period) that its
// figures count from.
struct PeriodEntry {
  CalendarDate start{};
  int snapshot = 0;
};

// The header of a history file: a snapshot is the counters of every user as a
// run found them; several periods that began by the same run share one.
struct HistoryHeader {
  std::array<PeriodEntry, kPeriodCount> periods{};  // week, month, year
  std::vector<CalendarDate> snapshots;              // the day each was taken, at most 3

  PeriodEntry& period(Period p) { return periods[static_cast<std::size_t>(p)]; }
  const PeriodEntry& period(Period p) const { return periods[static_cast<std::size_t>(p)]; }
};

}  // namespace podium
