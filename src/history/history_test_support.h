#pragma once

// Helpers the history's tests share: named users, and whole history files
// written through the writer into an in-memory file system.

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_file.h"
#include "history/history_writer.h"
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

// Writes `header` and one SnapshotContents per snapshot to `path`, committed.
inline void WriteHistory(MemoryFileSystem& files, const std::string& path,
                         const HistoryHeader& header,
                         const std::vector<SnapshotContents>& snapshots) {
  auto out = files.BeginReplace(path);
  HistoryWriter writer(*out, header);
  for (std::size_t s = 0; s < snapshots.size(); ++s) {
    writer.BeginInfoRecords(static_cast<int>(s + 1),
                            static_cast<std::uint32_t>(snapshots[s].info.size()));
    for (const InfoSnapshotRecord& record : snapshots[s].info) writer.Append(record);
  }
  for (std::size_t s = 0; s < snapshots.size(); ++s) {
    writer.BeginUsersRecords(static_cast<int>(s + 1),
                             static_cast<std::uint32_t>(snapshots[s].users.size()));
    for (const UsersSnapshotRecord& record : snapshots[s].users) writer.Append(record);
  }
  writer.Finish();
  out->Commit();
}

inline HistoryFile OpenHistory(MemoryFileSystem& files, const std::string& path) {
  return HistoryFile(files.OpenRead(path), path);
}

}  // namespace podium::testing
