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

// Whether the `Length` bytes at `a` and `b` are the same. Nearly every record
// of a pass is compared so once per snapshot; with its length known, gcc and
// clang compare in a few word loads inline, no call.
template <std::size_t Length>
inline bool SameBytes(const void* a, const void* b) {
  return std::memcmp(a, b, Length) == 0;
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
  std::uint32_t cityCheck = 0;  // USERS only: CityCheck of the stored city, 0 when none is held
};
using InfoSnapshotRecord = SnapshotRecord<InfoCounters>;
using UsersSnapshotRecord = SnapshotRecord<UserCounters>;

// A 32-bit check of a USERS record's stored city (its 24 bytes, trailing
// blanks included), kept in the history beside each snapshot's counters: with
// the name it tells apart two users who share a name. Two different cities
// check alike with a chance of about 1 in 4 billion.
inline std::uint32_t CityCheck(const char* city) {
  static_assert(layout::kCityWidth == 24);
  std::uint64_t h = 0x9E3779B97F4A7C15u;
  for (std::size_t at = 0; at < layout::kCityWidth; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, city + at, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDu;
    h ^= h >> 32;
  }
  return static_cast<std::uint32_t>(h >> 32);
}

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
  // Bit s - 1 set: snapshot s holds its USERS records' city checks (every
  // snapshot taken by this version; none of a version 2 file's).
  unsigned citySnapshots = 0;
  // The format version the file was read in (a header to write is always
  // written in the current one).
  int version = history_layout::kFormatVersion;

  bool HoldsCities(int snapshot) const { return (citySnapshots >> (snapshot - 1) & 1) != 0; }

  PeriodEntry& period(Period p) { return periods[static_cast<std::size_t>(p)]; }
  const PeriodEntry& period(Period p) const { return periods[static_cast<std::size_t>(p)]; }
};

}  // namespace podium
