#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "history/history_records.h"
#include "history/period_figures.h"
#include "platform/run_failure.h"

namespace podium {

// A user's identity as a 64-bit hash of the stored name: equal names hash
// alike, and of a million distinct names two share a hash with a chance of
// about 1 in 30 million.
inline std::uint64_t IdentityHash(const char* name) {
  static_assert(sizeof(StoredName) == 25);
  std::uint64_t words[4];
  std::memcpy(&words[0], name, 8);
  std::memcpy(&words[1], name + 8, 8);
  std::memcpy(&words[2], name + 16, 8);
  std::memcpy(&words[3], name + 17, 8);
  std::uint64_t h = 0x9E3779B97F4A7C15u;
  for (std::uint64_t word : words) {
    h = (h ^ word) * 0xFF51AFD7ED558CCDu;
    h ^= h >> 32;
  }
  h *= 0xC4CEB9FE1A85EC53u;
  return h ^ (h >> 29);
}

// A 32-bit check of a record's counters, kept with a record that is read back
// after its pass: the record read back must be the one the pass read.
inline std::uint32_t CountersCheck(const InfoCounters& c) {
  const std::uint64_t h =
      (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.messagesRead)) << 32 |
       static_cast<std::uint32_t>(c.messagesLeft)) *
      0x9E3779B97F4A7C15u;
  return static_cast<std::uint32_t>(h >> 32);
}

inline std::uint32_t CountersCheck(const UserCounters& c) {
  std::uint64_t up;
  std::uint64_t down;
  std::memcpy(&up, &c.uploadBytes, 8);
  std::memcpy(&down, &c.downloadBytes, 8);
  std::uint64_t h = (std::uint64_t{c.timesOn} << 32 | std::uint64_t{c.uploads} << 16 | c.downloads);
  for (std::uint64_t word : {up, down}) {
    h = (h ^ word) * 0xFF51AFD7ED558CCDu;
    h ^= h >> 31;
  }
  return static_cast<std::uint32_t>(h >> 32);
}

// Computes the period figures of a pass's records from a snapshot of the same
// BBS file, the snapshot's records read in step with the pass (record k of the
// pass beside record k of the snapshot). A user is matched with the snapshot in
// this order:
//   - the same record number holding the same name: the same user (decided as
//     the pass goes, by the caller for most records, by Take for the rest);
//   - otherwise a name found exactly once in the snapshot and once in the
//     file: the same user, moved by a pack;
//   - otherwise a name not in the snapshot at all: a new user, who counts from
//     zero;
//   - otherwise the name is shared, and which record was whose cannot be told:
//     the user is left out of the period's tables (leftOut counts them) until
//     the period's next snapshot.
// Only after the pass is the whole file known, so a record not matched in its
// slot waits for the pass's end. It is kept as its name's hash, its number and
// a check of its counters (24 bytes, with 4 more for the index that Finish
// sorts), and read back from the BBS file when its figures are known. Finish
// reads the snapshot through twice to count the names and find the counters of
// the users who moved. So memory grows only with the users whose record number
// changed (and those new since the snapshot), by at most 28 bytes each.
template <class Counters, class Payload>
class SnapshotCursor {
 public:
  using Figures = decltype(PeriodFigures(Counters{}, Counters{}));

  // The pass's record `recordNumber` holding `name` and the counters `now`,
  // beside the snapshot's record of that number: `snapshotName` (nullptr when
  // the snapshot has no such record) and `then`.
  template <class Emit>
  void Take(std::uint32_t recordNumber, const StoredName& name, const Counters& now,
            const Payload& payload, const char* snapshotName, const Counters& then, Emit&& emit) {
    if (snapshotName != nullptr && HoldsStoredName(snapshotName, name)) {
      emit(payload, PeriodFigures(now, then));
      return;
    }
    apart_.push_back(Apart{IdentityHash(name.data()), recordNumber, CountersCheck(now)});
  }

  // After the pass's last record (`fileRecords` of them): gives every record
  // that waits its figures, or leaves it out.
  // - forEachSnapshotRecord(f) calls f(recordNumber, const char* name, then)
  //   for each of the snapshot's records in order, where then() gives the
  //   record's counters (read only when asked: the first reading needs the
  //   names alone);
  // - readBack(recordNumber, take) reads that record of the pass again and
  //   calls take(const char* name, const Counters& now, const Payload&).
  // Moved users reach `emit` in the snapshot's order, then new users in the
  // file's. A record read back that is not the one the pass read (the file
  // changed under the run) is RunFailure 75.
  template <class ForEach, class ReadBack, class Emit>
  void Finish(std::uint32_t fileRecords, ForEach&& forEachSnapshotRecord, ReadBack&& readBack,
              Emit&& emit) {
    if (apart_.empty()) {
      return;
    }
    // The waiting records by hash; a filter of their hashes' low bits spares
    // most snapshot records the search.
    std::vector<std::uint32_t> order(apart_.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return apart_[a].hash != apart_[b].hash ? apart_[a].hash < apart_[b].hash : a < b;
    });
    const std::uint64_t filterBits =
        std::bit_ceil(std::max<std::uint64_t>(64, std::uint64_t{apart_.size()} * 8));
    std::vector<std::uint64_t> filter(filterBits / 64);
    for (const Apart& a : apart_) {
      filter[(a.hash & (filterBits - 1)) / 64] |= std::uint64_t{1} << (a.hash % 64);
    }
    const auto groupOf = [&](std::uint64_t hash) -> Apart* {
      if ((filter[(hash & (filterBits - 1)) / 64] >> (hash % 64) & 1) == 0) return nullptr;
      const auto at = std::lower_bound(
          order.begin(), order.end(), hash,
          [&](std::uint32_t i, std::uint64_t h) { return apart_[i].hash < h; });
      return at != order.end() && apart_[*at].hash == hash ? &apart_[*at] : nullptr;
    };
    const auto waits = [&](std::uint32_t recordNumber) {
      // apart_ holds the records in rising order.
      return std::binary_search(
          apart_.begin(), apart_.end(), recordNumber,
          [](const auto& a, const auto& b) { return RecordOf(a) < RecordOf(b); });
    };
    // Each name's count in the snapshot and among the records that matched in
    // their slot, kept (up to 2) in the first waiting record of the name.
    forEachSnapshotRecord([&](std::uint32_t recordNumber, const char* name, const auto&) {
      Apart* group = groupOf(IdentityHash(name));
      if (group == nullptr) return;
      group->inSnapshot = static_cast<std::uint8_t>(std::min(group->inSnapshot + 1, 2));
      group->snapshotRecord = recordNumber;
      if (recordNumber <= fileRecords && !waits(recordNumber)) {
        group->inSlots = static_cast<std::uint8_t>(std::min(group->inSlots + 1, 2));
      }
    });
    // What each waiting record is, by its name's counts.
    for (std::size_t i = 0; i < order.size();) {
      std::size_t end = i + 1;
      while (end < order.size() && apart_[order[end]].hash == apart_[order[i]].hash) ++end;
      const Apart& group = apart_[order[i]];
      const bool once = group.inSnapshot == 1 && group.inSlots == 0 && end - i == 1;
      for (std::size_t k = i; k < end; ++k) {
        Apart& a = apart_[order[k]];
        a.state = group.inSnapshot == 0 ? kNew : once ? kMoved : kLeftOut;
        a.snapshotRecord = group.snapshotRecord;
        leftOut_ += a.state == kLeftOut ? 1 : 0;
      }
      i = end;
    }
    // The moved users by their snapshot record, their counters read in a
    // second reading of the snapshot.
    std::erase_if(order, [&](std::uint32_t i) { return apart_[i].state != kMoved; });
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return apart_[a].snapshotRecord < apart_[b].snapshotRecord;
    });
    std::size_t next = 0;
    if (!order.empty()) {
      forEachSnapshotRecord([&](std::uint32_t recordNumber, const char*, const auto& then) {
        if (next < order.size() && apart_[order[next]].snapshotRecord == recordNumber) {
          const Apart& a = apart_[order[next++]];
          const Counters counters = then();
          TakeBack(a, readBack, [&](const Counters& now, const Payload& payload) {
            emit(payload, PeriodFigures(now, counters));
          });
        }
      });
    }
    for (const Apart& a : apart_) {
      if (a.state == kNew) {
        TakeBack(a, readBack, [&](const Counters& now, const Payload& payload) {
          emit(payload, FiguresFromZero(now));
        });
      }
    }
    apart_.clear();
    apart_.shrink_to_fit();
  }

  // Records waiting now for the pass's end.
  std::size_t heldRecords() const { return apart_.size(); }
  // Records left out since their names are shared.
  long leftOut() const { return leftOut_; }

 private:
  enum State : std::uint8_t { kWaiting, kNew, kMoved, kLeftOut };
  struct Apart {
    std::uint64_t hash;
    std::uint32_t recordNumber;
    std::uint32_t check;
    std::uint32_t snapshotRecord = 0;
    std::uint8_t inSnapshot = 0;
    std::uint8_t inSlots = 0;
    State state = kWaiting;
  };
  static_assert(sizeof(Apart) <= 24);

  static std::uint32_t RecordOf(const Apart& a) { return a.recordNumber; }
  static std::uint32_t RecordOf(std::uint32_t number) { return number; }

  template <class ReadBack, class Take>
  static void TakeBack(const Apart& a, ReadBack& readBack, Take&& take) {
    readBack(a.recordNumber, [&](const char* name, const Counters& now, const Payload& payload) {
      if (IdentityHash(name) != a.hash || CountersCheck(now) != a.check) {
        throw RunFailure(kPathFileAccess, "record " + std::to_string(a.recordNumber) +
                                              " changed while the run read the file");
      }
      take(now, payload);
    });
  }

  // In rising record order; a deque, so that it never holds twice its size.
  std::deque<Apart> apart_;
  long leftOut_ = 0;
};

}  // namespace podium
