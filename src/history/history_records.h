#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bbsdata/record_layout.h"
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

// A pass record's number and stored name as a history record begins with them
// (the number little-endian, then the name), loaded once into the words a
// record's first 29 bytes are compared in: a pass record is compared so with
// the record of every snapshot it is read beside, and building the key once
// spares each of them the copying.
class RecordKey {
 public:
  RecordKey(std::uint32_t recordNumber, const StoredName& name) : recordNumber_(recordNumber) {
    // The words straight from the name, the first with the number before it.
    std::array<unsigned char, 8> first;
    for (std::size_t i = 0; i < 4; ++i) {
      first[i] = static_cast<unsigned char>(recordNumber >> (8 * i));
    }
    std::memcpy(first.data() + 4, name.data(), 4);
    std::memcpy(&words_[0], first.data(), 8);
    for (std::size_t i = 1; i < words_.size(); ++i) {
      std::memcpy(&words_[i], name.data() + kWordOffsets[i] - 4, 8);
    }
  }

  std::uint32_t recordNumber() const { return recordNumber_; }

  // Whether the 29 bytes at `bytes` are this number and name.
  bool HeldAt(const void* bytes) const {
    std::uint64_t differ = 0;
    for (std::size_t i = 0; i < words_.size(); ++i) {
      std::uint64_t word;
      std::memcpy(&word, static_cast<const char*>(bytes) + kWordOffsets[i], 8);
      differ |= word ^ words_[i];
    }
    return differ == 0;
  }

 private:
  static constexpr std::size_t kLength = 4 + history_layout::kStoredNameWidth;
  static constexpr std::array<std::size_t, 4> kWordOffsets{0, 8, 16, kLength - 8};
  static_assert(history_layout::kRecordNumberOffset == 0 &&
                history_layout::kStoredNameOffset == 4 && kLength == 29);

  std::array<std::uint64_t, 4> words_{};
  std::uint32_t recordNumber_;
};

// The two counters of a USERS.INF record, as the file stores them.
struct InfoCounters {
  std::int32_t messagesRead = 0;
  std::int32_t messagesLeft = 0;
};

// The five counters of a USERS record: the counts as stored, the byte totals as
// the doubles their stored form reads as.
struct UsersCounters {
  std::uint16_t timesOn = 0;
  std::uint16_t uploads = 0;
  std::uint16_t downloads = 0;
  double uploadBytes = 0;
  double downloadBytes = 0;
};

// One user's counters in a snapshot, under the record number the user had in
// the BBS file that night (1-based) and the name stored there.
template <class Counters>
struct SnapshotRecord {
  std::uint32_t recordNumber = 0;
  StoredName name{};
  Counters counters{};
};
using InfoSnapshotRecord = SnapshotRecord<InfoCounters>;
using UsersSnapshotRecord = SnapshotRecord<UsersCounters>;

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
