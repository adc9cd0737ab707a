#include "periods/file_periods.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/message_path.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

// The whole part of a pass's record count, which the history numbers.
std::uint32_t PassRecordCount(double recordCount, const std::string& historyPath) {
  const double whole = recordCount >= 1 ? std::floor(recordCount) : 0;
  if (whole > static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    throw RunFailure(kPathFileAccess,
                     MessagePath(historyPath) + ": more records than the history can number");
  }
  return static_cast<std::uint32_t>(whole);
}

// The table slots (PeriodTables) that count from `snapshot` tonight: the asked
// periods', and the final tables of the periods it closes.
std::vector<std::size_t> SlotsCountingFrom(const HistoryPlan& plan, int snapshot) {
  std::vector<std::size_t> slots;
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    if (plan.periods[p].asked && plan.periods[p].countsFrom == snapshot) {
      slots.push_back(p);
    }
    if (plan.periods[p].closesFrom == snapshot) {
      slots.push_back(kPeriodCount + p);
    }
  }
  return slots;
}

StoredName NameFrom(const char* bytes) {
  StoredName name;
  std::memcpy(name.data(), bytes, name.size());
  return name;
}

}  // namespace

template <class File>
void FilePeriods<File>::Begin(double recordCount) {
  passRecords_ = PassRecordCount(recordCount, historyPath_);
  // Every snapshot of the history as found that the pass reads: those that
  // figures count from, and those kept tonight, whose names must be set
  // against tonight's.
  std::vector<int> read;
  const auto indexOf = [&](int snapshot) {
    const auto at = std::find(read.begin(), read.end(), snapshot);
    if (at != read.end()) {
      return static_cast<std::size_t>(at - read.begin());
    }
    read.push_back(snapshot);
    return read.size() - 1;
  };
  for (int snapshot : plan_.figureSnapshots) {
    cursors_.push_back(Cursor{{}, snapshot, indexOf(snapshot), SlotsCountingFrom(plan_, snapshot)});
    cursorSnapshots_ |= 1u << cursors_.back().index;
    // A snapshot of a version 2 history holds no city checks: its users are
    // told apart by name alone until the period's next snapshot.
    if (File::kHasCity && found_->header().HoldsCities(snapshot)) {
      cursors_.back().cursor.UseCities();
      citySnapshots_ |= 1u << cursors_.back().index;
    }
  }
  if (writer_ != nullptr) {
    for (std::size_t i = 0; i < plan_.copiedFrom.size(); ++i) {
      if (const int from = plan_.copiedFrom[i]; from != 0) {
        kept_.push_back(KeptSnapshot{from, static_cast<int>(i + 1), indexOf(from), {}});
      }
    }
    writer_->BeginNames<Counters>(passRecords_);
  }
  if (!read.empty()) {
    records_.emplace(*found_, read);
  }
  UpdateQuickBars();
}

template <class File>
void FilePeriods<File>::UpdateQuickBars() {
  for (Cursor& cursor : cursors_) {
    cursor.quick = File::QuickBars(
        [&](RankCategory category) { return tables_.LowestBar(cursor.periods, category); });
  }
}

template <class File>
void FilePeriods<File>::Rank(const Cursor& cursor, const typename File::Record& record,
                             const Counters& figures) {
  if (tables_.template Rank<File>(cursor.periods, record, figures)) {
    UpdateQuickBars();
  }
}

template <class File>
void FilePeriods<File>::TakeFigures(long number, Bytes bytes, unsigned plain, const Counters& now) {
  for (Cursor& cursor : cursors_) {
    if ((plain >> cursor.index & 1) != 0) {
      const Counters figures = PeriodFigures(now, records_->CountersOf(cursor.index));
      if (MayPass(cursor, figures)) Rank(cursor, File::Decode(bytes), figures);
    } else {
      TakeRecord(cursor, static_cast<std::uint32_t>(number), bytes, now);
    }
  }
}

// Out of the pass's loop: a record whose user is not where the snapshot holds
// them.
template <class File>
void FilePeriods<File>::TakeRecord(Cursor& cursor, std::uint32_t number, Bytes bytes,
                                   const Counters& now) {
  const bool holds = records_->Holds(cursor.index);
  const bool cities = cursor.cursor.usesCities();
  std::uint32_t snapshotCity = 0;
  if constexpr (File::kHasCity) {
    if (holds && cities) snapshotCity = records_->CityCheckOf(cursor.index);
  }
  cursor.cursor.Take(number, NameFrom(File::NameOf(bytes)), cities ? File::CityCheckOf(bytes) : 0,
                     now, File::Decode(bytes), holds ? records_->NameOf(cursor.index) : nullptr,
                     snapshotCity, holds ? records_->CountersOf(cursor.index) : Counters{},
                     RankerFor(cursor));
}

template <class File>
void FilePeriods<File>::NoteKeptNames(bool sameName, const char* name) {
  for (KeptSnapshot& snapshot : kept_) {
    if (records_->Holds(snapshot.index) &&
        !(sameName && records_->HoldsNamesSectionName(snapshot.index)) &&
        !SameBytes<sizeof(StoredName)>(records_->NameOf(snapshot.index), name)) {
      snapshot.exceptions.emplace_back(records_->recordNumber(),
                                       NameFrom(records_->NameOf(snapshot.index)));
    }
  }
}

template <class File>
void FilePeriods<File>::TakeForSnapshot(long number, Bytes bytes, const Counters& now) {
  const char* name = File::NameOf(bytes);
  const std::uint32_t city = File::CityCheckOf(bytes);
  if constexpr (File::kHasCity) {
    writer_->AppendNamed(NameFrom(name), now, city);
  } else {
    writer_->AppendNamed(NameFrom(name), now);
  }
  if (records_) {
    records_->Advance();
    const bool sameName = records_->NamesHold(name);
    if (!kept_.empty()) NoteKeptNames(sameName, name);
    if (const unsigned plain = Plain(sameName, [&] { return city; }); !NothingToRank(plain, now)) {
      TakeFigures(number, bytes, plain, now);
    }
  }
}

// After the pass's last record: the kept snapshots' records past it, the
// figures of the records that waited for the pass's end, then the kept
// snapshots' counters and exceptions.
template <class File>
void FilePeriods<File>::End(typename File::Reader& reader) {
  if (records_ && writer_ != nullptr) {
    while (records_->recordNumber() < records_->lastRecord()) {
      records_->Advance();
      for (KeptSnapshot& snapshot : kept_) {
        if (records_->Holds(snapshot.index)) {
          snapshot.exceptions.emplace_back(records_->recordNumber(),
                                           NameFrom(records_->NameOf(snapshot.index)));
        }
      }
    }
  }
  records_.reset();
  FinishCursors([&](std::uint32_t number, auto&& take) {
    const Bytes bytes = File::ReadBack(reader, number);
    take(File::NameOf(bytes), File::CountersOf(bytes), File::Decode(bytes));
  });
  for (const Cursor& cursor : cursors_) {
    for (std::size_t slot : cursor.periods) {
      if (slot < kPeriodCount) leftOut_[slot] += cursor.cursor.leftOut();
    }
  }
  cursors_.clear();
  for (const KeptSnapshot& snapshot : kept_) {
    CopyCounters<Counters>(*found_, snapshot.from, *writer_, snapshot.to);
    writer_->BeginExceptions<Counters>(snapshot.to,
                                       static_cast<std::uint32_t>(snapshot.exceptions.size()));
    for (const auto& [recordNumber, name] : snapshot.exceptions) {
      writer_->AppendException(recordNumber, name);
    }
  }
  kept_.clear();
}

// The snapshots are read through together, once to count the names and once
// more, when users moved, for their counters.
template <class File>
template <class ReadBack>
void FilePeriods<File>::FinishCursors(const ReadBack& readBack) {
  const auto readThrough = [&](const std::vector<std::size_t>& which, bool namesOnly,
                               const auto& take) {
    std::vector<int> snapshots;
    for (std::size_t c : which) snapshots.push_back(cursors_[c].snapshot);
    SnapshotRecords<Counters> all(*found_, snapshots, namesOnly);
    while (all.recordNumber() < all.lastRecord()) {
      all.Advance();
      for (std::size_t i = 0; i < which.size(); ++i) {
        if (all.Holds(i)) take(cursors_[which[i]], all, i);
      }
    }
  };
  std::vector<std::size_t> waiting;
  for (std::size_t c = 0; c < cursors_.size(); ++c) {
    if (cursors_[c].cursor.BeginCount()) waiting.push_back(c);
  }
  if (waiting.empty()) {
    return;
  }
  // The names alone are read, unless a cursor tells users apart by city
  // checks too, which lie with the counters. A record's name the names
  // section holds for several snapshots is hashed once.
  bool cities = false;
  for (std::size_t c : waiting) cities = cities || cursors_[c].cursor.usesCities();
  std::uint32_t hashedRecord = 0;
  const char* hashed = nullptr;
  std::uint64_t hash = 0;
  readThrough(waiting, !cities,
              [&](Cursor& cursor, const SnapshotRecords<Counters>& all, std::size_t i) {
                const char* name = all.NameOf(i);
                if (all.recordNumber() != hashedRecord || name != hashed) {
                  hashedRecord = all.recordNumber();
                  hashed = name;
                  hash = IdentityHash(name);
                }
                std::uint32_t city = 0;
                if constexpr (File::kHasCity) {
                  if (cursor.cursor.usesCities()) city = all.CityCheckOf(i);
                }
                cursor.cursor.Count(all.recordNumber(), hash, city, passRecords_);
              });
  std::vector<std::size_t> moved;
  for (std::size_t c : waiting) {
    if (cursors_[c].cursor.Resolve()) moved.push_back(c);
  }
  if (!moved.empty()) {
    readThrough(moved, false,
                [&](Cursor& cursor, const SnapshotRecords<Counters>& all, std::size_t i) {
                  auto emit = RankerFor(cursor);
                  cursor.cursor.TakeCounters(
                      all.recordNumber(), [&] { return all.CountersOf(i); }, readBack, emit);
                });
  }
  for (std::size_t c : waiting) {
    auto emit = RankerFor(cursors_[c]);
    cursors_[c].cursor.FinishNew(readBack, emit);
  }
}

template class FilePeriods<InfoPeriodFile>;
template class FilePeriods<UsersPeriodFile>;

}  // namespace podium
