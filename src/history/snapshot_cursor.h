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
// pass beside record k of the snapshot). A user's identity is the stored name
// and, for a cursor told to use them (UseCities: a USERS snapshot that holds
// city checks), the city check. A user is matched with the snapshot in this
// order:
//   - the same record number holding the same identity: the same user
//     (decided as the pass goes, by the caller for most records, by Take for
//     the rest);
//   - otherwise an identity found exactly once in the snapshot and once in the
//     file: the same user, moved by a pack;
//   - otherwise a name found exactly once in the snapshot and once in the
//     file: the same user, moved or with the city edited;
//   - otherwise a name not in the snapshot at all: a new user, who counts from
//     zero;
//   - otherwise the name is shared, and which record was whose cannot be told:
//     the user is left out of the period's tables (leftOut counts them) until
//     the period's next snapshot.
// Only after the pass is the whole file known, so a record not matched in its
// slot waits for the pass's end. It is kept as its name's hash, its city
// check, its number and a check of its counters (28 bytes, with 4 more for the
// index that Finish sorts), and read back from the BBS file when its figures
// are known. Finish reads the snapshot through twice to count the identities
// and find the counters of the users who moved. So memory grows only with the
// users whose record number changed (and those new since the snapshot), by at
// most 32 bytes each.
template <class Counters, class Payload>
class SnapshotCursor {
 public:
  using Figures = decltype(PeriodFigures(Counters{}, Counters{}));

  // Users are told apart by their city checks as well as their names (set
  // before the first Take).
  void UseCities() { cities_ = true; }
  bool usesCities() const { return cities_; }

  // The pass's record `recordNumber` holding `name`, the city check `city`
  // and the counters `now`, beside the snapshot's record of that number:
  // `snapshotName` (nullptr when the snapshot has no such record), its city
  // check `snapshotCity` and `then`. A cursor that uses no cities ignores
  // both checks.
  template <class Emit>
  void Take(std::uint32_t recordNumber, const StoredName& name, std::uint32_t city,
            const Counters& now, const Payload& payload, const char* snapshotName,
            std::uint32_t snapshotCity, const Counters& then, Emit&& emit) {
    if (snapshotName != nullptr && HoldsStoredName(snapshotName, name) &&
        (!cities_ || city == snapshotCity)) {
      emit(payload, PeriodFigures(now, then));
      return;
    }
    const std::uint64_t hash = IdentityHash(name.data());
    apart_.push_back(Apart{static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(hash >> 32),
                           cities_ ? city : 0, recordNumber, CountersCheck(now)});
  }
  // The same for a record without a city (USERS.INF's).
  template <class Emit>
  void Take(std::uint32_t recordNumber, const StoredName& name, const Counters& now,
            const Payload& payload, const char* snapshotName, const Counters& then, Emit&& emit) {
    Take(recordNumber, name, 0, now, payload, snapshotName, 0, then, emit);
  }

  // After the pass's last record (`fileRecords` of them): gives every record
  // that waits its figures, or leaves it out.
  // - forEachSnapshotRecord(f) calls f(recordNumber, const char* name, then,
  //   city) for each of the snapshot's records in order, where then() gives
  //   the record's counters (read only when asked: the first reading needs the
  //   names alone) and city is its city check (0 when it holds none);
  // - readBack(recordNumber, take) reads that record of the pass again and
  //   calls take(const char* name, const Counters& now, const Payload&).
  // Moved users reach `emit` in the snapshot's order, then new users in the
  // file's. A record read back that is not the one the pass read (the file
  // changed under the run) is RunFailure 75.
  template <class ForEach, class ReadBack, class Emit>
  void Finish(std::uint32_t fileRecords, ForEach&& forEachSnapshotRecord, ReadBack&& readBack,
              Emit&& emit) {
    if (!BeginCount()) {
      return;
    }
    forEachSnapshotRecord(
        [&](std::uint32_t recordNumber, const char* name, const auto&, std::uint32_t city) {
          Count(recordNumber, IdentityHash(name), cities_ ? city : 0, fileRecords);
        });
    if (Resolve()) {
      forEachSnapshotRecord(
          [&](std::uint32_t recordNumber, const char*, const auto& then, std::uint32_t) {
            TakeCounters(recordNumber, then, readBack, emit);
          });
    }
    FinishNew(readBack, emit);
  }

  // Finish in steps, for a caller that reads several snapshots at once:
  // BeginCount (false: nothing waits, and nothing more is to be done), Count
  // for every snapshot record in order, Resolve (true: moved users wait for
  // their counters), TakeCounters for every snapshot record in order, then
  // FinishNew.
  bool BeginCount() {
    if (apart_.empty()) {
      return false;
    }
    // The waiting records by hash; a filter of their hashes' low bits spares
    // most snapshot records the search.
    order_.resize(apart_.size());
    for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
      const Apart& x = apart_[a];
      const Apart& y = apart_[b];
      return x.hash() != y.hash() ? x.hash() < y.hash()
             : x.city != y.city   ? x.city < y.city
                                  : a < b;
    });
    filterBits_ = std::bit_ceil(std::max<std::uint64_t>(64, std::uint64_t{apart_.size()} * 8));
    filter_.assign(filterBits_ / 64, 0);
    for (const Apart& a : apart_) {
      filter_[(a.hash() & (filterBits_ - 1)) / 64] |= std::uint64_t{1} << (a.hash() % 64);
    }
    return true;
  }

  // Each name's count in the snapshot and among the records that matched in
  // their slot, kept (up to 2) in the first waiting record of the name, and
  // each identity's in the first waiting record of the identity. `hash` is the
  // name's IdentityHash, `city` the record's city check (0 for a cursor that
  // uses none).
  void Count(std::uint32_t recordNumber, std::uint64_t hash, std::uint32_t city,
             std::uint32_t fileRecords) {
    if ((filter_[(hash & (filterBits_ - 1)) / 64] >> (hash % 64) & 1) == 0) return;
    const auto at =
        std::lower_bound(order_.begin(), order_.end(), hash,
                         [&](std::uint32_t i, std::uint64_t h) { return apart_[i].hash() < h; });
    if (at == order_.end() || apart_[*at].hash() != hash) return;
    // apart_ holds the records in rising order.
    const bool waits =
        std::binary_search(apart_.begin(), apart_.end(), recordNumber,
                           [](const auto& x, const auto& y) { return RecordOf(x) < RecordOf(y); });
    const bool inSlot = recordNumber <= fileRecords && !waits;
    Apart& group = apart_[*at];
    group.names.Add(inSlot);
    // The name's record, for a name once in the snapshot: an identity of the
    // group's first record found there is that record too.
    if (group.identities.inSnapshot == 0) group.snapshotRecord = recordNumber;
    const auto same =
        std::lower_bound(at, order_.end(), city, [&](std::uint32_t i, std::uint32_t c) {
          return apart_[i].hash() == hash && apart_[i].city < c;
        });
    if (same != order_.end() && apart_[*same].hash() == hash && apart_[*same].city == city) {
      Apart& identity = apart_[*same];
      identity.identities.Add(inSlot);
      identity.snapshotRecord = recordNumber;
    }
  }

  // What each waiting record is, by its identity's and its name's counts. A
  // moved record's snapshotRecord is already its own: the identity's first
  // record is the record, and so is the name's when the name is once in the
  // file.
  bool Resolve() {
    for (std::size_t i = 0; i < order_.size();) {
      std::size_t end = i + 1;
      while (end < order_.size() && apart_[order_[end]].hash() == apart_[order_[i]].hash()) ++end;
      const Apart& group = apart_[order_[i]];
      const bool nameOnce = group.names.Once() && end - i == 1;
      for (std::size_t k = i; k < end;) {
        std::size_t same = k + 1;
        while (same < end && apart_[order_[same]].city == apart_[order_[k]].city) ++same;
        const bool identityOnce = cities_ && apart_[order_[k]].identities.Once() && same - k == 1;
        for (; k < same; ++k) {
          Apart& a = apart_[order_[k]];
          a.state = identityOnce || nameOnce      ? kMoved
                    : group.names.inSnapshot == 0 ? kNew
                                                  : kLeftOut;
          leftOut_ += a.state == kLeftOut ? 1 : 0;
        }
      }
      i = end;
    }
    filter_ = {};
    // The moved users by their snapshot record, for a second reading of the
    // snapshot that finds their counters.
    std::erase_if(order_, [&](std::uint32_t i) { return apart_[i].state != kMoved; });
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
      return apart_[a].snapshotRecord < apart_[b].snapshotRecord;
    });
    next_ = 0;
    return !order_.empty();
  }

  // Snapshot record `recordNumber`, then() giving its counters: the figures
  // of the moved user whose record it was.
  template <class Then, class ReadBack, class Emit>
  void TakeCounters(std::uint32_t recordNumber, const Then& then, ReadBack& readBack, Emit& emit) {
    if (next_ < order_.size() && apart_[order_[next_]].snapshotRecord == recordNumber) {
      const Apart& a = apart_[order_[next_++]];
      const Counters counters = then();
      TakeBack(a, readBack, [&](const Counters& now, const Payload& payload) {
        emit(payload, PeriodFigures(now, counters));
      });
    }
  }

  // The new users' figures, in record order; lets go of what it held.
  template <class ReadBack, class Emit>
  void FinishNew(ReadBack& readBack, Emit& emit) {
    for (const Apart& a : apart_) {
      if (a.state == kNew) {
        TakeBack(a, readBack, [&](const Counters& now, const Payload& payload) {
          emit(payload, FiguresFromZero(now));
        });
      }
    }
    apart_ = {};
    order_ = {};
  }

  // Records waiting now for the pass's end.
  std::size_t heldRecords() const { return apart_.size(); }
  // Records left out since their names are shared.
  long leftOut() const { return leftOut_; }

 private:
  enum State : std::uint8_t { kWaiting, kNew, kMoved, kLeftOut };
  // How often a name or an identity was found (up to 2) in the snapshot, and
  // in slots whose records matched there.
  struct Found {
    std::uint8_t inSnapshot : 2 = 0;
    std::uint8_t inSlots : 2 = 0;
    void Add(bool inSlot) {
      inSnapshot = static_cast<std::uint8_t>(std::min(inSnapshot + 1, 2));
      if (inSlot) inSlots = static_cast<std::uint8_t>(std::min(inSlots + 1, 2));
    }
    bool Once() const { return inSnapshot == 1 && inSlots == 0; }
  };
  // The name's hash in two halves, so that the entry is 4-byte aligned and 28
  // bytes long.
  struct Apart {
    std::uint32_t hashLow;
    std::uint32_t hashHigh;
    std::uint32_t city;
    std::uint32_t recordNumber;
    std::uint32_t check;
    std::uint32_t snapshotRecord = 0;
    Found names{};
    Found identities{};
    State state = kWaiting;
    std::uint64_t hash() const { return std::uint64_t{hashHigh} << 32 | hashLow; }
  };
  static_assert(sizeof(Apart) + sizeof(std::uint32_t) <= 32);

  static std::uint32_t RecordOf(const Apart& a) { return a.recordNumber; }
  static std::uint32_t RecordOf(std::uint32_t number) { return number; }

  template <class ReadBack, class Take>
  static void TakeBack(const Apart& a, ReadBack& readBack, Take&& take) {
    readBack(a.recordNumber, [&](const char* name, const Counters& now, const Payload& payload) {
      if (IdentityHash(name) != a.hash() || CountersCheck(now) != a.check) {
        throw RunFailure(kPathFileAccess, "record " + std::to_string(a.recordNumber) +
                                              " changed while the run read the file");
      }
      take(now, payload);
    });
  }

  // In rising record order; a deque, so that it never holds twice its size.
  std::deque<Apart> apart_;
  long leftOut_ = 0;
  bool cities_ = false;
  // While Finish goes on: the waiting records' indexes, by hash (then by
  // snapshot record once resolved), the filter of their hashes, and the next
  // moved user to take counters.
  std::vector<std::uint32_t> order_;
  std::vector<std::uint64_t> filter_;
  std::uint64_t filterBits_ = 0;
  std::size_t next_ = 0;
};

}  // namespace podium
