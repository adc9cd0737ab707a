#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "history/history_records.h"
#include "history/period_figures.h"

namespace podium {

// Computes the period figures of a pass's records from a snapshot of the same
// BBS file, the snapshot's records read in step with the pass (record k of the
// pass beside record k of the snapshot, SnapshotRecords). A record is matched
// to the snapshot's record of the same number when both hold the same stored
// name; the caller decides that common case itself and calls Take for every
// other record. A user whose record moved (the SysOp packed the file) is
// matched by name. A user the snapshot does not hold counts from zero.
//
// Memory: nothing is held while the slots agree. A snapshot record whose slot
// now holds another user is kept (by name) in case its user turns up further
// on, and a pass record whose user may still come later in the snapshot waits
// until it does or the snapshot ends; so memory grows only with the users
// whose record number changed (and the new users put into a reused record).
//
// `Payload` is what the pass needs to rank the record once its figures are
// known. Figures reach `emit` as emit(const Payload&, figures): at once for a
// record matched in its own slot or by a name already passed, later for one
// that waits, so a waiting record reaches `emit` after records that follow it.
template <class Counters, class Payload>
class SnapshotCursor {
 public:
  using Figures = decltype(PeriodFigures(Counters{}, Counters{}));

  // The pass's record `recordNumber` holding `name` and the counters `now`,
  // beside the snapshot's record of that number: `snapshotName` (nullptr when
  // the snapshot has no such record) and `then`. `snapshotRecords` is the
  // number of records of the snapshot.
  template <class Emit>
  void Take(std::uint32_t recordNumber, const StoredName& name, const Counters& now,
            const Payload& payload, const char* snapshotName, const Counters& then,
            std::uint32_t snapshotRecords, Emit&& emit) {
    if (snapshotName != nullptr) {
      if (HoldsStoredName(snapshotName, name)) {
        emit(payload, PeriodFigures(now, then));
        return;
      }
      Release(snapshotName, then, emit);
    }
    if (const auto passed = FirstOf(passed_, name); passed != passed_.end()) {
      emit(payload, PeriodFigures(now, passed->second));
      passed_.erase(passed);
    } else if (recordNumber >= snapshotRecords) {
      emit(payload, FiguresFromZero(now));
    } else {
      waiting_.emplace(name, Waiting{recordNumber, now, payload});
    }
  }

  // Whether a pass record waits for its user's snapshot record.
  bool anyWaiting() const { return !waiting_.empty(); }

  // A snapshot record past the pass's last one, holding `name` and `then`:
  // gives a waiting pass record of its name its figures.
  template <class Emit>
  void TakeLeftOver(const char* name, const Counters& then, Emit&& emit) {
    if (!waiting_.empty()) {
      Release(name, then, emit);
    }
  }

  // After the pass's last record and the snapshot's: gives every record still
  // waiting its figures from zero (in record order) and lets go of what it
  // held.
  template <class Emit>
  void Finish(Emit&& emit) {
    std::vector<Waiting> newUsers;
    for (auto& [name, waiting] : waiting_) {
      newUsers.push_back(std::move(waiting));
    }
    std::sort(newUsers.begin(), newUsers.end(),
              [](const Waiting& a, const Waiting& b) { return a.recordNumber < b.recordNumber; });
    for (const Waiting& waiting : newUsers) {
      emit(waiting.payload, FiguresFromZero(waiting.now));
    }
    waiting_.clear();
    passed_.clear();
  }

  // Records held now: snapshot records passed over and pass records waiting.
  std::size_t heldRecords() const { return passed_.size() + waiting_.size(); }

 private:
  struct Waiting {
    std::uint32_t recordNumber;
    Counters now;
    Payload payload;
  };

  // The earliest entry of `name`, or end(): multimap's own find may give any.
  template <class Map>
  static typename Map::iterator FirstOf(Map& map, const StoredName& name) {
    const auto first = map.lower_bound(name);
    return first != map.end() && first->first == name ? first : map.end();
  }

  // The snapshot record `name`, `then` is not where its user is now: it gives
  // a waiting pass record of its name its figures, or is kept in case its
  // user comes later.
  template <class Emit>
  void Release(const char* name, const Counters& then, Emit& emit) {
    StoredName stored;
    std::copy(name, name + stored.size(), stored.begin());
    if (const auto waiting = FirstOf(waiting_, stored); waiting != waiting_.end()) {
      emit(waiting->second.payload, PeriodFigures(waiting->second.now, then));
      waiting_.erase(waiting);
    } else {
      passed_.emplace(stored, then);
    }
  }

  // Equal names keep the order they came in; FirstOf takes the earliest.
  std::multimap<StoredName, Counters> passed_;
  std::multimap<StoredName, Waiting> waiting_;
};

}  // namespace podium
