#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "history/history_file.h"
#include "history/history_records.h"
#include "platform/files.h"

namespace podium {

// Writes a history file front to back into an output that is already open (the
// caller replaces the file and decides when the new one takes the old one's
// place). The sections come in the file's order: for USERS.INF, then for
// USERS, the names section (the newest snapshot's names and counters), then
// for each older snapshot 1, 2, ... its counters section and its exceptions
// section. A pass appends the newest snapshot's records as it reads them,
// straight to the output, whose own buffer gathers them, so memory stays flat.
//
// Every misuse (a header that breaks the format's rules, a section out of
// order, more or fewer records than announced, exceptions that do not rise,
// lie past their snapshot or leave a record past the names section without a
// name) throws RunFailure 51: the file would not read back.
class HistoryWriter {
 public:
  // Writes the header.
  HistoryWriter(ReplacementFile& out, const HistoryHeader& header);

  // Begins the next section, which must be of this kind, with `recordCount`
  // records to follow.
  template <class Counters>
  void BeginNames(std::uint32_t recordCount);
  template <class Counters>
  void BeginCounters(int snapshot, std::uint32_t recordCount);
  template <class Counters>
  void BeginExceptions(int snapshot, std::uint32_t recordCount);

  // A USERS record goes with the check of its stored city (CityCheck).
  void AppendNamed(const StoredName& name, const InfoCounters& counters);
  void AppendNamed(const StoredName& name, const UserCounters& counters, std::uint32_t cityCheck);
  void AppendCounters(const InfoCounters& counters);
  void AppendCounters(const UserCounters& counters, std::uint32_t cityCheck);
  void AppendException(std::uint32_t recordNumber, const StoredName& name);

  // Checks that every section is complete and, when the file holds a
  // snapshot, writes the closing section: the periods' final tables. The
  // caller then seals and commits the output.
  void Finish(const ClosingPeriods& closing = {});

 private:
  enum class Kind { kNames, kCounters, kExceptions };
  template <class Counters>
  void Begin(Kind kind, int snapshot, std::uint32_t recordCount, std::size_t recordLength);
  void Due(Kind kind, bool users);
  void CloseSection();
  template <class Counters>
  void Put(const StoredName* name, const Counters& counters, std::uint32_t cityCheck);
  void WriteBytes(const std::uint8_t* bytes, std::size_t size);

  ReplacementFile& out_;
  int snapshotCount_;
  int sectionsBegun_ = 0;
  Kind kind_ = Kind::kNames;
  bool usersFile_ = false;
  std::uint32_t remaining_ = 0;      // records still due in the open section
  std::uint32_t namesCount_ = 0;     // of the open file's names section
  std::uint32_t countersCount_ = 0;  // of the last counters section
  std::uint32_t lastException_ = 0;
  std::uint32_t exceptionsPastNames_ = 0;
};

// Copies the counters of snapshot `from` of `history` into the writer as the
// counters section of snapshot `to`, each checked as it is read, so a damaged
// snapshot is not carried on (RunFailure 75).
template <class Counters>
void CopyCounters(HistoryFile& history, int from, HistoryWriter& writer, int to);

// Copies every section of `history` into `writer`, whose header must be the
// history's (in the current version), each record checked as it is read.
// The caller finishes it with Finish(history.closing()).
void CopyHistory(HistoryFile& history, HistoryWriter& writer);

}  // namespace podium
