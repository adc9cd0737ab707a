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
// place). The sections come in the file's order: the USERS.INF records of
// snapshots 1, 2, ..., then the USERS records of snapshots 1, 2, ...; a pass
// appends its snapshot's records as it reads them, straight to the output,
// whose own buffer gathers them, so memory stays flat.
//
// Every misuse (a header that breaks the format's rules, a section out of
// order, more or fewer records than announced, record numbers that do not
// rise) throws RunFailure 51: the file would not read back.
class HistoryWriter {
 public:
  // Writes the header.
  HistoryWriter(ReplacementFile& out, const HistoryHeader& header);

  // Begins the next section, which must be of this kind and for this snapshot,
  // with `recordCount` records to follow.
  void BeginInfoRecords(int snapshot, std::uint32_t recordCount);
  void BeginUsersRecords(int snapshot, std::uint32_t recordCount);

  void Append(const InfoSnapshotRecord& record);
  void Append(const UsersSnapshotRecord& record);

  // Checks that every section is complete. The caller then seals and commits
  // the output.
  void Finish();

 private:
  template <class Counters>
  void Begin(int snapshot, std::uint32_t recordCount);
  template <class Counters>
  void Put(const SnapshotRecord<Counters>& record);
  template <std::size_t N>
  void WriteBytes(const std::array<std::uint8_t, N>& bytes);

  ReplacementFile& out_;
  int snapshotCount_;
  int sectionsBegun_ = 0;        // info sections first, then users sections
  std::uint32_t remaining_ = 0;  // records still due in the open section
  std::uint32_t lastNumber_ = 0;
  bool usersSection_ = false;
};

// Copies snapshot `from` of `history` into the open section of `writer`, record
// by record: each is checked as it is read, so a damaged snapshot is not carried
// on (RunFailure 75). Begins the section itself, as snapshot `to`.
void CopyInfoRecords(HistoryFile& history, int from, HistoryWriter& writer, int to);
void CopyUsersRecords(HistoryFile& history, int from, HistoryWriter& writer, int to);

}  // namespace podium
