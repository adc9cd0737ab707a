#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "history/history_file.h"
#include "history/history_records.h"
#include "history/period_figures.h"
#include "platform/run_failure.h"

namespace podium {

// Computes the period figures of a pass's records from a snapshot of the same
// BBS file, reading the snapshot in step with the pass. A record is matched to
// the snapshot's record of the same number when both hold the same stored name;
// a user whose record moved (the SysOp packed the file) is matched by name. A
// user the snapshot does not hold counts from zero.
//
// Memory: nothing is held while the slots agree. A snapshot record whose slot
// now holds another user is kept (by name) in case its user turns up further
// on, and a pass record whose user may still come later in the snapshot waits
// until it does or the snapshot ends; so memory grows only with the users
// whose record number changed (and the new users put into a reused record).
//
// The pass gives every record, excluded and deleted ones included, since those
// are in the snapshot too; `Payload` is what the pass needs to rank the record
// once its figures are known (its exclusion among it). Figures reach `emit` as
// emit(const Payload&, figures): at once for a record whose slot agrees or that
// lies past the snapshot's end, later for one that waits, so a waiting record
// reaches `emit` after records that follow it in the file.
template <class Counters, class Payload>
class SnapshotCursor {
 public:
  using Figures = decltype(PeriodFigures(Counters{}, Counters{}));

  explicit SnapshotCursor(SnapshotStream<Counters> snapshot) : snapshot_(std::move(snapshot)) {}

  // The pass's record `recordNumber` (rising from call to call; RunFailure 51
  // otherwise), holding `name` and the counters `now`.
  template <class Emit>
  void Take(std::uint32_t recordNumber, const StoredName& name, const Counters& now,
            const Payload& payload, Emit&& emit) {
    Take(RecordKey(recordNumber, name), name, now, payload, emit);
  }

  // The same with the record's number and name as a key built once for every
  // snapshot the pass reads beside.
  template <class Emit>
  void Take(const RecordKey& key, const StoredName& name, const Counters& now,
            const Payload& payload, Emit&& emit) {
    const std::uint32_t recordNumber = key.recordNumber();
    if (recordNumber <= lastNumber_) {
      throw RunFailure(kInternalError, "pass records out of order for the snapshot");
    }
    lastNumber_ = recordNumber;
    // The common case, a user still in the record the snapshot holds them in,
    // is decided in the stream's buffer without copying the snapshot's record.
    if (!ahead_) {
      Counters then;
      if (snapshot_.TakeIfHolds(key, then)) {
        emit(payload, PeriodFigures(now, then));
        return;
      }
    }
    // Snapshot records that no pass record shares a number with.
    while (Ahead() && ahead_->recordNumber < recordNumber) {
      Release(emit);
    }
    if (Ahead() && ahead_->recordNumber == recordNumber) {
      if (HoldsStoredName(ahead_->name.data(), name)) {
        emit(payload, PeriodFigures(now, ahead_->counters));
        ahead_.reset();
        return;
      }
      Release(emit);
    }
    if (const auto passed = FirstOf(passed_, name); passed != passed_.end()) {
      emit(payload, PeriodFigures(now, passed->second));
      passed_.erase(passed);
    } else if (!Ahead()) {
      emit(payload, FiguresFromZero(now));
    } else {
      waiting_.emplace(name, Waiting{recordNumber, now, payload});
    }
  }

  // The common case, decided in the stream's buffer without a call: the pass
  // record `key` holding the counters `now` is still in the record the
  // snapshot holds its user in, and `done(figures)` says its figures need
  // nothing more (they cannot take a place). The record is then taken and
  // the answer is true; otherwise nothing is taken and the record is for Take.
  template <class Done>
  bool TakeIfDone(const RecordKey& key, const Counters& now, Done&& done) {
    // With nothing read ahead, every snapshot record taken so far had a number
    // no higher than the pass record before this one.
    Counters then;
    if (ahead_ || key.recordNumber() <= lastNumber_ || !snapshot_.PeekIfHolds(key, then) ||
        !done(PeriodFigures(now, then))) {
      return false;
    }
    snapshot_.TakePeeked(key);
    lastNumber_ = key.recordNumber();
    return true;
  }

  // After the pass's last record: reads the rest of the snapshot, gives every
  // waiting record its figures (in record order for those the snapshot does not
  // hold) and lets go of what it held.
  template <class Emit>
  void Finish(Emit&& emit) {
    while (Ahead()) {
      if (waiting_.empty()) {
        ahead_.reset();  // users gone since the snapshot: nobody to match them with
      } else {
        Release(emit);
      }
    }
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

  // Whether the snapshot has a record not yet dealt with; reads it into ahead_.
  bool Ahead() {
    if (!ahead_ && !snapshot_.Next(ahead_.emplace())) {
      ahead_.reset();
    }
    return ahead_.has_value();
  }

  // The record in ahead_ is not where its user is now: it gives a waiting pass
  // record of its name its figures, or is kept in case its user comes later.
  template <class Emit>
  void Release(Emit& emit) {
    if (const auto waiting = FirstOf(waiting_, ahead_->name); waiting != waiting_.end()) {
      emit(waiting->second.payload, PeriodFigures(waiting->second.now, ahead_->counters));
      waiting_.erase(waiting);
    } else {
      passed_.emplace(ahead_->name, ahead_->counters);
    }
    ahead_.reset();
  }

  SnapshotStream<Counters> snapshot_;
  std::optional<SnapshotRecord<Counters>> ahead_;
  std::uint32_t lastNumber_ = 0;
  // Equal names keep the order they came in; FirstOf takes the earliest.
  std::multimap<StoredName, Counters> passed_;
  std::multimap<StoredName, Waiting> waiting_;
};

}  // namespace podium
