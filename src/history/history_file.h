#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "history/closing_tables.h"
#include "history/history_codec.h"
#include "history/history_records.h"
#include "platform/files.h"

namespace podium {

// Where a section's records lie in a history file.
struct SectionPlace {
  std::uint64_t offset = 0;  // of the first record
  std::uint32_t count = 0;
};

// The fixed-size records of one section, read front to back through a buffer
// of 64 KiB, so a pass that takes them in step with its own records holds no
// more of them than that, however many users the snapshot has.
class SectionReader {
 public:
  SectionReader() = default;
  SectionReader(ReadFile& file, const std::string& path, SectionPlace place,
                std::size_t recordLength);

  std::uint32_t count() const { return place_.count; }

  // The next record's bytes, valid until the next call; nullptr after the
  // last. Throws RunFailure 75 naming the path for a file that has become
  // shorter since it was opened. `Length`, when given, is the section's
  // record length, known when compiled: a pass takes a record per snapshot
  // for each of its own.
  template <std::size_t Length = 0>
  const std::uint8_t* Next() {
    if (next_ == end_) {
      if (unread_ == 0) {
        return nullptr;
      }
      Refill();
    }
    const std::uint8_t* record = next_;
    next_ += Length != 0 ? Length : recordLength_;
    return record;
  }

  // The records after the last one given that are in the buffer: so many
  // Next calls read nothing from the file.
  std::size_t buffered() const { return static_cast<std::size_t>(end_ - next_) / recordLength_; }
  // Passes over `count` of them (at most buffered()): as many Next calls.
  void Skip(std::size_t count) { next_ += count * recordLength_; }

 private:
  void Refill();

  ReadFile* file_ = nullptr;
  const std::string* path_ = nullptr;
  SectionPlace place_;
  std::size_t recordLength_ = 0;
  std::uint64_t nextOffset_ = 0;  // of the first record not yet in the buffer
  std::uint32_t unread_ = 0;      // records not yet read into the buffer
  std::vector<std::uint8_t> buffer_;
  const std::uint8_t* next_ = nullptr;  // the next record in buffer_
  const std::uint8_t* end_ = nullptr;   // of the bytes of buffer_ read from the file
};

// A history file, open for reading. Opening checks the header and walks the
// section headers: the file must hold exactly the header and, for each BBS
// file (USERS.INF, then USERS), its names section and each older snapshot's
// counters and exceptions sections, in that order, each the length its record
// count gives. The records themselves are checked as they are streamed.
class HistoryFile {
 public:
  // Takes `file` open on `path` (the path only names it in failures). Throws
  // RunFailure 75 with a detail naming the path and what is wrong when the file
  // is not a history file, of another format version, shorter or longer than
  // its header and sections say, or breaks a rule of the format.
  HistoryFile(std::unique_ptr<ReadFile> file, std::string path);

  const HistoryHeader& header() const { return header_; }
  // The final tables of the periods that have closed (none in version 2).
  const ClosingPeriods& closing() const { return closing_; }
  const std::string& path() const { return path_; }
  int snapshotCount() const { return static_cast<int>(header_.snapshots.size()); }

  // The sections of one BBS file: the names section (the newest snapshot's),
  // and the counters and exceptions sections of snapshots 1 to count - 1.
  struct FileSections {
    SectionPlace names;
    std::vector<SectionPlace> counters;
    std::vector<SectionPlace> exceptions;
  };
  template <class Counters>
  const FileSections& Sections() const;

  // The number of records of snapshot `snapshot` (1-based; RunFailure 51 when
  // the file has no such snapshot) for one BBS file.
  template <class Counters>
  std::uint32_t RecordCount(int snapshot) const;

  SectionReader Reader(SectionPlace place, std::size_t recordLength) {
    return SectionReader(*file_, path_, place, recordLength);
  }

 private:
  template <class Counters>
  void ReadSections(std::uint64_t& offset, FileSections& sections);
  SectionPlace ReadSectionHeader(std::uint64_t& offset, std::string_view tag, int snapshot,
                                 std::size_t recordLength, const std::string& which);

  std::unique_ptr<ReadFile> file_;
  std::string path_;
  std::uint64_t length_;
  HistoryHeader header_;
  FileSections info_;
  FileSections users_;
  ClosingPeriods closing_;
};

// Some snapshots of one BBS file, read together in step with a pass: record
// 1, 2, ... of every snapshot at once. The names section is read once for all
// of them, so a pass record is compared with it once (NamesHold); a snapshot
// whose record of that number is no exception holds that same name.
template <class Counters>
class SnapshotRecords {
 public:
  // `snapshots` are 1-based numbers of snapshots of `history`, each once.
  // `namesOnly`: the records' names are read, and never their counters (no
  // CountersOf), so the older snapshots' counters sections are not read at
  // all.
  SnapshotRecords(HistoryFile& history, const std::vector<int>& snapshots, bool namesOnly = false);

  // Moves on to the next record number (the first call to 1). Throws
  // RunFailure 75 naming the path for an exception out of order or past its
  // snapshot's end, a record past the names section's end that is no
  // exception, or a byte total that is not a finite number. Inline, and for
  // most records of most snapshots one compare besides the reading: a pass
  // moves on once per record.
  //
  // Between boundaries every section's next record lies in its buffer one
  // record length after the last, so moving on is a step counted (step_):
  // the records are found from the boundary's by it, and the readers are
  // moved past them at the next boundary. Moving each reader on every record
  // took a sixth of the instructions of the period figures.
  void Advance() {
    ++number_;
    if (number_ < uniformUntil_) {
      // Every snapshot still holding records holds this one under the names
      // section's name.
      ++step_;
      plain_ = liveMask_;
      return;
    }
    AdvanceAtBoundary();
  }

  // The number of the current record, and the most records of any snapshot.
  std::uint32_t recordNumber() const { return number_; }
  std::uint32_t lastRecord() const { return last_; }

  // Whether the names section's current record holds the stored name at
  // `name` (its 25 bytes).
  bool NamesHold(const char* name) const {
    const std::uint8_t* row = rowName();
    return row != nullptr && SameBytes<sizeof(StoredName)>(row, name);
  }
  bool NamesHold(const StoredName& name) const { return NamesHold(name.data()); }

  // For the i-th of the snapshots given: whether it has a record of this
  // number; whether that record's name is the names section's; its name and
  // its counters (for a record it has).
  bool Holds(std::size_t i) const { return number_ <= snapshots_[i].count; }
  bool HoldsNamesSectionName(std::size_t i) const { return (plain_ >> i & 1) != 0; }
  // Bit i set: the i-th snapshot holds a record of this number whose name is
  // the names section's.
  unsigned plainSnapshots() const { return plain_; }
  const char* NameOf(std::size_t i) const {
    return HoldsNamesSectionName(i) ? reinterpret_cast<const char*>(rowName())
                                    : snapshots_[i].apartName.data();
  }
  Counters CountersOf(std::size_t i) const {
    using Format = history_codec::SectionFormat<Counters>;
    const Counters counters = Format::Decode(typename Format::ConstBytes(
        counters_[i] + std::size_t{step_} * strides_[i], Format::kCountersLength));
    if (!Format::IsPlausible(counters)) {
      FailCounters(snapshots_[i]);
    }
    return counters;
  }
  std::uint32_t count(std::size_t i) const { return snapshots_[i].count; }
  // For USERS: whether the i-th snapshot holds city checks (none of a
  // version 2 file's), and the current record's (for a snapshot that holds
  // them and a record it has).
  bool HoldsCities(std::size_t i) const { return snapshots_[i].cities; }
  std::uint32_t CityCheckOf(std::size_t i) const requires std::is_same_v<Counters, UserCounters> {
    return static_cast<std::uint32_t>(history_codec::LoadFixed<0, 4>(
        std::span<const std::uint8_t, history_layout::kCityCheckLength>(
            counters_[i] + std::size_t{step_} * strides_[i] + history_layout::kCityCheckOffset,
            history_layout::kCityCheckLength)));
  }

 private:
  struct Snapshot {
    int number = 0;
    bool newest = false;
    bool cities = false;
    std::uint32_t count = 0;
    SectionReader countersReader;
    SectionReader exceptionsReader;
    // The next exception not yet reached (kNone when none is left), and the
    // name of the current record when it is one.
    std::uint32_t exceptionNumber = 0;
    StoredName exceptionName{};
    StoredName apartName{};
    // The first record number from which TakeSpecial must look: the next
    // exception, or the first record past the names section.
    std::uint64_t nextSpecial = 0;
  };
  // The record after a boundary of some snapshot: its end, an exception or
  // the names section's end. Works out the next boundary.
  void AdvanceAtBoundary();
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  void LoadException(Snapshot& snapshot);
  // A record at or past `nextSpecial`: whether its name is the names
  // section's (false for an exception).
  bool TakeSpecial(Snapshot& snapshot);
  [[noreturn]] void FailNoName(const Snapshot& snapshot) const;
  [[noreturn]] void FailCounters(const Snapshot& snapshot) const;

  // The names section's current record (nullptr past its end).
  const std::uint8_t* rowName() const { return rowAt_ + std::size_t{step_} * rowLength_; }

  const std::string* path_;
  bool namesOnly_;
  std::size_t countersLength_;  // of a record of counters in the file's version
  std::size_t rowLength_;       // of a names section's record
  SectionReader rows_;
  std::vector<Snapshot> snapshots_;
  // At the last boundary: the names section's record there, and each
  // snapshot's counters (by the order of the snapshots given) with the
  // distance from one record's to the next in its section.
  const std::uint8_t* rowAt_ = nullptr;
  std::array<const std::uint8_t*, history_layout::kMostSnapshots> counters_{};
  std::array<std::size_t, history_layout::kMostSnapshots> strides_{};
  std::uint32_t step_ = 0;  // records moved on since the last boundary
  unsigned plain_ = 0;
  // Below this record number no snapshot reaches a boundary and no section's
  // next record lies past its buffer; the snapshots that hold records up to
  // it: the older ones and the bits of all.
  std::uint64_t uniformUntil_ = 0;
  std::vector<std::size_t> liveOlder_;
  unsigned liveMask_ = 0;
  std::uint32_t number_ = 0;
  std::uint32_t last_ = 0;
};

// Calls take(recordNumber, const char* name, then, city) for each record of
// snapshot `snapshot` in order, then() giving its counters and city its city
// check (USERS; 0 when the snapshot holds none): a reading of the names that
// decodes the counters only of the records asked.
template <class Counters, class Take>
void ForEachSnapshotRecord(HistoryFile& history, int snapshot, Take&& take) {
  SnapshotRecords<Counters> records(history, {snapshot});
  while (records.recordNumber() < records.count(0)) {
    records.Advance();
    std::uint32_t city = 0;
    if constexpr (std::is_same_v<Counters, UserCounters>) {
      city = records.HoldsCities(0) ? records.CityCheckOf(0) : 0;
    }
    take(
        records.recordNumber(), records.NameOf(0), [&] { return records.CountersOf(0); }, city);
  }
}

// One snapshot's records one by one, as a SnapshotRecord each (for copying and
// for tests; a pass reads through SnapshotRecords).
template <class Counters>
class SnapshotStream {
 public:
  SnapshotStream(HistoryFile& history, int snapshot) : records_(history, {snapshot}) {}

  std::uint32_t recordCount() const { return records_.count(0); }

  // The next record into `record`, and whether its name is an exception;
  // false after the last. Throws as SnapshotRecords does.
  bool Next(SnapshotRecord<Counters>& record, bool* exception = nullptr) {
    if (records_.recordNumber() >= records_.count(0)) {
      return false;
    }
    records_.Advance();
    record.recordNumber = records_.recordNumber();
    std::memcpy(record.name.data(), records_.NameOf(0), record.name.size());
    record.counters = records_.CountersOf(0);
    if constexpr (std::is_same_v<Counters, UserCounters>) {
      record.cityCheck = cityCheck();
    }
    if (exception != nullptr) {
      *exception = !records_.HoldsNamesSectionName(0);
    }
    return true;
  }
  // For USERS: the city check of the record Next gave, 0 for a snapshot that
  // holds none.
  std::uint32_t cityCheck() const requires std::is_same_v<Counters, UserCounters> {
    return records_.HoldsCities(0) ? records_.CityCheckOf(0) : 0;
  }

 private:
  SnapshotRecords<Counters> records_;
};

}  // namespace podium
