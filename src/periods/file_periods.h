#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "history/history_file.h"
#include "history/history_plan.h"
#include "history/history_writer.h"
#include "history/snapshot_cursor.h"
#include "periods/period_file.h"
#include "periods/period_tables.h"

namespace podium {

// One BBS file's side of a period night (`File`: InfoPeriodFile or
// UsersPeriodFile), fed by its pass record by record. Every record is taken,
// excluded and deleted ones too: all of them go into a snapshot, and a user
// matched by name needs the snapshot's records in step. Each of the history's
// snapshots that figures count from tonight has a cursor, whose figures go to
// the tables of the periods counting from it (asked ones, and those closing
// tonight). On a night that takes a snapshot every record is written to the
// new history as the pass reads it, and the snapshots kept are copied after.
template <class File>
class FilePeriods {
 public:
  using Counters = typename File::Counters;
  using Bytes = typename File::Bytes;

  // `found`: the history as read (nullptr on a first night); `writer`: the
  // new history's, on a night that takes a snapshot (nullptr otherwise).
  // All of them must outlive it.
  FilePeriods(const std::string& historyPath, const HistoryPlan& plan, HistoryFile* found,
              HistoryWriter* writer, PeriodTables& tables, std::array<long, kPeriodCount>& leftOut)
      : historyPath_(historyPath),
        plan_(plan),
        found_(found),
        writer_(writer),
        tables_(tables),
        leftOut_(leftOut) {}

  // Before the pass, given the number of records it reads (its record count's
  // whole part; more than a history can number is 75).
  void Begin(double recordCount);

  // Record `number` as read. Inline, with the common case decided here, so
  // that on an ordinary night a pass's loop makes no call for a record whose
  // user is in the slot every snapshot holds them in, under the names
  // section's name (one compare for all snapshots), and did not grow past a
  // table's last place (the quick bars). A night that takes a snapshot writes
  // every record and goes out of line.
  // The counters are decoded here, where the pass's own decoding of the same
  // bytes is in sight.
  void Take(long number, Bytes bytes) {
    if (writer_ != nullptr) {
      TakeForSnapshot(number, bytes, File::CountersOf(bytes));
    } else if (records_) {
      records_->Advance();
      const Counters now = File::CountersOf(bytes);
      const unsigned plain =
          Plain(records_->NamesHold(File::NameOf(bytes)), [&] { return File::CityCheckOf(bytes); });
      if (!NothingToRank(plain, now)) {
        TakeFigures(number, bytes, plain, now);
      }
    }
  }

  // After the pass's last record: `reader` reads back the records of users
  // whose record number changed since a snapshot.
  void End(typename File::Reader& reader);

 private:
  // A snapshot figures count from tonight, read beside the pass.
  struct Cursor {
    SnapshotCursor<Counters, typename File::Record> cursor;
    int snapshot;                      // in the history as found
    std::size_t index;                 // of its snapshot in the pass's SnapshotRecords
    std::vector<std::size_t> periods;  // the table slots that count from its snapshot
    // The lowest of the bars of its periods, per table, as whole values of
    // the figures' own types: a figure at or below it cannot pass any of them
    // (QuickBar in place_bar.h), which the pass tests before any call.
    Counters quick{};
  };
  // A snapshot kept tonight, as the new history numbers it, and the records
  // of it whose names differ from tonight's: the new names section's
  // exceptions, written after the pass (the names section comes first).
  struct KeptSnapshot {
    int from;           // its number in the history as found
    int to;             // and in the new one
    std::size_t index;  // in the pass's SnapshotRecords
    std::vector<std::pair<std::uint32_t, StoredName>> exceptions;
  };

  // The snapshots (bit i for the pass's i-th) that hold the record of this
  // number under the same identity as the pass's: its stored name, the
  // names section's (`sameName`); for USERS the city check too, in each
  // snapshot whose cursor tells users apart by it (`cityCheck()` gives the
  // record's, worked out only when one does).
  template <class CityCheck>
  unsigned Plain(bool sameName, const CityCheck& cityCheck) const {
    unsigned plain = sameName ? records_->plainSnapshots() : 0;
    if constexpr (File::kHasCity) {
      if ((plain & citySnapshots_) != 0) {
        const std::uint32_t check = cityCheck();
        for (unsigned left = plain & citySnapshots_; left != 0; left &= left - 1) {
          const auto i = static_cast<std::size_t>(std::countr_zero(left));
          if (records_->CityCheckOf(i) != check) plain &= ~(1u << i);
        }
      }
    }
    return plain;
  }
  // Whether an ordinary night's record is done with: every cursor's snapshot
  // holds it in its slot under its identity (`plain`), and no figure is above
  // its quick bar. Asked of every record, nearly always true; it makes no
  // call, so the pass's loop keeps its values in registers, and any other
  // record goes out of line, to TakeFigures.
  bool NothingToRank(unsigned plain, const Counters& now) const {
    if ((plain & cursorSnapshots_) != cursorSnapshots_) {
      return false;
    }
    for (const Cursor& cursor : cursors_) {
      if (File::AnyAbove(PeriodFigures(now, records_->CountersOf(cursor.index)), cursor.quick)) {
        return false;
      }
    }
    return true;
  }
  // The record's figures from each cursor's snapshot, the record beside it
  // read (Advance).
  void TakeFigures(long number, Bytes bytes, unsigned plain, const Counters& now);
  // A snapshot night's record: written, set against the kept snapshots'
  // names, then its figures.
  void TakeForSnapshot(long number, Bytes bytes, const Counters& now);
  // A record whose user is not where the cursor's snapshot holds them.
  void TakeRecord(Cursor& cursor, std::uint32_t number, Bytes bytes, const Counters& now);
  void NoteKeptNames(bool sameName, const char* name);
  // Whether a figure passes its quick bar and then its table's bar, in one
  // of the cursor's periods: only then is the record decoded and ranked.
  bool MayPass(const Cursor& cursor, const Counters& figures) const {
    return File::AnyAbove(figures, cursor.quick) &&
           tables_.template MayPass<File>(cursor.periods, figures);
  }
  void Rank(const Cursor& cursor, const typename File::Record& record, const Counters& figures);
  // What a cursor gives the figures it works out for a record: ranked when
  // they pass.
  auto RankerFor(const Cursor& cursor) {
    return [this, &cursor](const typename File::Record& record, const Counters& figures) {
      if (MayPass(cursor, figures)) Rank(cursor, record, figures);
    };
  }
  void UpdateQuickBars();
  // The records that waited for the pass's end, of every cursor at once.
  template <class ReadBack>
  void FinishCursors(const ReadBack& readBack);

  const std::string& historyPath_;
  const HistoryPlan& plan_;
  HistoryFile* found_;
  HistoryWriter* writer_;
  PeriodTables& tables_;
  std::array<long, kPeriodCount>& leftOut_;
  std::uint32_t passRecords_ = 0;
  std::optional<SnapshotRecords<Counters>> records_;
  std::vector<Cursor> cursors_;
  // Bit i set: a cursor counts from the i-th snapshot of the pass's records.
  unsigned cursorSnapshots_ = 0;
  // Bit i set: the cursor of the pass's i-th snapshot tells users apart by
  // their city checks as well (USERS only).
  unsigned citySnapshots_ = 0;
  std::vector<KeptSnapshot> kept_;
};

extern template class FilePeriods<InfoPeriodFile>;
extern template class FilePeriods<UsersPeriodFile>;

}  // namespace podium
