#pragma once

// Helpers the history's tests share: named users, and whole history files
// written through the writer into an in-memory file system.

#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "history/history_file.h"
#include "history/history_writer.h"
#include "history/snapshot_cursor.h"
#include "platform/testing/doubles.h"

namespace podium::testing {

inline StoredName Name(std::string_view text) {
  StoredName name;
  name.fill(' ');
  std::memcpy(name.data(), text.data(), std::min(text.size(), name.size()));
  return name;
}

struct SnapshotContents {
  std::vector<InfoSnapshotRecord> info;
  std::vector<UsersSnapshotRecord> users;
};

// Writes one BBS file's snapshots, each with its records numbered 1, 2, ...:
// the last one's names and counters, then each other's counters and the
// names where they differ from the last one's.
template <class Counters>
void WriteFileSnapshots(HistoryWriter& writer,
                        const std::vector<std::vector<SnapshotRecord<Counters>>>& snapshots) {
  if (snapshots.empty()) return;
  const auto& newest = snapshots.back();
  writer.BeginNames<Counters>(static_cast<std::uint32_t>(newest.size()));
  for (const auto& record : newest) {
    if constexpr (std::is_same_v<Counters, UserCounters>) {
      writer.AppendNamed(record.name, record.counters, record.cityCheck);
    } else {
      writer.AppendNamed(record.name, record.counters);
    }
  }
  for (std::size_t s = 0; s + 1 < snapshots.size(); ++s) {
    const int number = static_cast<int>(s + 1);
    writer.BeginCounters<Counters>(number, static_cast<std::uint32_t>(snapshots[s].size()));
    std::vector<const SnapshotRecord<Counters>*> apart;
    for (std::size_t i = 0; i < snapshots[s].size(); ++i) {
      const auto& record = snapshots[s][i];
      if constexpr (std::is_same_v<Counters, UserCounters>) {
        writer.AppendCounters(record.counters, record.cityCheck);
      } else {
        writer.AppendCounters(record.counters);
      }
      if (i >= newest.size() || newest[i].name != record.name) apart.push_back(&record);
    }
    writer.BeginExceptions<Counters>(number, static_cast<std::uint32_t>(apart.size()));
    for (const auto* record : apart) writer.AppendException(record->recordNumber, record->name);
  }
}

// Writes `header` and one SnapshotContents per snapshot to `path`, committed.
// Each snapshot's records are numbered 1, 2, ..., as a pass numbers them.
inline void WriteHistory(MemoryFileSystem& files, const std::string& path,
                         const HistoryHeader& header,
                         const std::vector<SnapshotContents>& snapshots) {
  auto out = files.BeginReplace(path);
  HistoryWriter writer(*out, header);
  std::vector<std::vector<InfoSnapshotRecord>> info;
  std::vector<std::vector<UsersSnapshotRecord>> users;
  for (const SnapshotContents& snapshot : snapshots) {
    info.push_back(snapshot.info);
    users.push_back(snapshot.users);
  }
  WriteFileSnapshots(writer, info);
  WriteFileSnapshots(writer, users);
  writer.Finish();
  out->Commit();
}

inline HistoryFile OpenHistory(MemoryFileSystem& files, const std::string& path) {
  return HistoryFile(files.OpenRead(path), path);
}

// A pass's records taken against one snapshot as the run takes them: each
// record beside the snapshot's record of its number, the user in their own
// slot matched at once, every other record through the cursor.
template <class Counters, class Payload>
class PassBeside {
 public:
  PassBeside(HistoryFile& history, int snapshot)
      : history_(history), snapshot_(snapshot), records_(history, {snapshot}) {
    if (std::is_same_v<Counters, UserCounters> && history.header().HoldsCities(snapshot)) {
      cursor_.UseCities();
    }
  }

  // A record with `city`, its city check (USERS; 0 for USERS.INF).
  template <class Emit>
  void Take(std::uint32_t number, const StoredName& name, std::uint32_t city, const Counters& now,
            const Payload& payload, Emit&& emit) {
    records_.Advance();
    if (records_.recordNumber() != number) throw std::logic_error("pass records out of step");
    taken_.push_back({name, now, payload});
    const bool holds = records_.Holds(0);
    std::uint32_t snapshotCity = 0;
    if constexpr (std::is_same_v<Counters, UserCounters>) {
      if (holds && cursor_.usesCities()) snapshotCity = records_.CityCheckOf(0);
    }
    if (holds && records_.NamesHold(name) && records_.HoldsNamesSectionName(0) &&
        snapshotCity == (cursor_.usesCities() ? city : 0)) {
      emit(payload, PeriodFigures(now, records_.CountersOf(0)));
      return;
    }
    cursor_.Take(number, name, city, now, payload, holds ? records_.NameOf(0) : nullptr,
                 snapshotCity, holds ? records_.CountersOf(0) : Counters{}, emit);
  }
  template <class Emit>
  void Take(std::uint32_t number, const StoredName& name, const Counters& now,
            const Payload& payload, Emit&& emit) {
    Take(number, name, 0, now, payload, emit);
  }

  template <class Emit>
  void Finish(Emit&& emit) {
    cursor_.Finish(
        static_cast<std::uint32_t>(taken_.size()),
        [&](auto&& f) { ForEachSnapshotRecord<Counters>(history_, snapshot_, f); },
        [&](std::uint32_t number, auto&& take) {
          const Taken& t = taken_.at(number - 1);
          take(t.name.data(), t.now, t.payload);
        },
        emit);
  }

  std::size_t heldRecords() const { return cursor_.heldRecords(); }
  long leftOut() const { return cursor_.leftOut(); }

 private:
  struct Taken {
    StoredName name;
    Counters now;
    Payload payload;
  };
  HistoryFile& history_;
  int snapshot_;
  SnapshotRecords<Counters> records_;
  SnapshotCursor<Counters, Payload> cursor_;
  std::vector<Taken> taken_;
};

}  // namespace podium::testing
