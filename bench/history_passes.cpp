// Both passes' reading with the history's work beside it, as a plain program,
// to time against read_passes (the reading alone) process against process:
//
//   history_passes snapshot DIR HIST   one reading; every record goes into a
//                                      snapshot that the week, the month and the
//                                      year all begin with (a Monday 1 January)
//   history_passes three DIR HIST      sets up a history of three snapshots of
//                                      the BBS (the year's, the month's and the
//                                      week's), as on an ordinary night
//   history_passes figures DIR HIST    one reading; the figures of every record
//                                      from every snapshot of HIST, in step
//
// The USERS.INF counts are taken from the reader's single-precision values,
// which is all the reader gives today: the work is the same.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bbsdata/info_file_reader.h"
#include "bbsdata/proper_case_name.h"
#include "bbsdata/users_file_reader.h"
#include "history/history_file.h"
#include "history/history_writer.h"
#include "history/snapshot_cursor.h"
#include "pass_reading.h"
#include "platform/posix/file_system.h"
#include "platform/run_failure.h"

namespace {

using namespace podium;

InfoCounters CountersOf(const InfoUserRecord& user) {
  return {static_cast<std::int32_t>(user.messagesRead),
          static_cast<std::int32_t>(user.messagesLeft)};
}

UsersCounters CountersOf(const UserRecord& record) {
  return {record.timesOn, record.uploads, record.downloads, record.uploadBytes,
          record.downloadBytes};
}

std::uint32_t WholeRecords(double count) {
  return count < 1 ? 0 : static_cast<std::uint32_t>(count);
}

// Writes `copies` snapshots of the BBS as it is, the passes' reading once per
// copy and section.
void WriteHistory(FileSystem& files, const std::string& dir, const std::string& path,
                  const HistoryHeader& header) {
  auto out = files.BeginReplace(path);
  HistoryWriter writer(*out, header);
  const int copies = static_cast<int>(header.snapshots.size());
  for (int s = 1; s <= copies; ++s) {
    const std::string info = dir + "/USERS.INF";
    InfoRecords records = OpenInfoRecords(files, info, ReadInfoHeader(files, info, [] {}));
    writer.BeginInfoRecords(s, WholeRecords(records.recordCount()));
    for (long r = 1; r <= records.recordCount(); ++r) {
      InfoUserRecord user = records.ReadInfoUser(r);
      writer.Append(InfoSnapshotRecord{static_cast<std::uint32_t>(r), user.name, CountersOf(user)});
      ProperCaseName(user.name);
      bench::KeepWhole(user);
    }
  }
  for (int s = 1; s <= copies; ++s) {
    UsersFileReader reader(files, dir + "/USERS");
    writer.BeginUsersRecords(s, WholeRecords(reader.recordCount()));
    for (long n = 1; n <= reader.recordCount(); ++n) {
      UserRecord record = reader.Read(n);
      writer.Append(
          UsersSnapshotRecord{static_cast<std::uint32_t>(n), record.name, CountersOf(record)});
      ProperCaseName(record.name);
      bench::KeepWhole(record);
    }
  }
  writer.Finish();
  out->Commit();
}

std::uint64_t Figures(FileSystem& files, const std::string& dir, const std::string& path) {
  HistoryFile history(files.OpenRead(path), path);
  const int snapshots = static_cast<int>(history.header().snapshots.size());
  std::uint64_t sum = 0;
  const auto onInfo = [&](const long&, const InfoFigures& f) {
    sum += static_cast<std::uint64_t>(f.messagesRead + f.messagesLeft);
  };
  const auto onUsers = [&](const long&, const UsersFigures& f) {
    sum += f.timesOn + static_cast<std::uint64_t>(f.downloadBytes > f.uploadBytes);
  };
  {
    std::vector<SnapshotCursor<InfoCounters, long>> cursors;
    for (int s = 1; s <= snapshots; ++s) cursors.emplace_back(history.InfoRecords(s));
    const std::string info = dir + "/USERS.INF";
    InfoRecords records = OpenInfoRecords(files, info, ReadInfoHeader(files, info, [] {}));
    for (long r = 1; r <= records.recordCount(); ++r) {
      InfoUserRecord user = records.ReadInfoUser(r);
      for (auto& cursor : cursors) {
        cursor.Take(static_cast<std::uint32_t>(r), user.name, CountersOf(user), r, onInfo);
      }
      ProperCaseName(user.name);
      bench::KeepWhole(user);
    }
    for (auto& cursor : cursors) cursor.Finish(onInfo);
  }
  std::vector<SnapshotCursor<UsersCounters, long>> cursors;
  for (int s = 1; s <= snapshots; ++s) cursors.emplace_back(history.UsersRecords(s));
  UsersFileReader reader(files, dir + "/USERS");
  for (long n = 1; n <= reader.recordCount(); ++n) {
    UserRecord record = reader.Read(n);
    for (auto& cursor : cursors) {
      cursor.Take(static_cast<std::uint32_t>(n), record.name, CountersOf(record), n, onUsers);
    }
    ProperCaseName(record.name);
    bench::KeepWhole(record);
  }
  for (auto& cursor : cursors) cursor.Finish(onUsers);
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: history_passes snapshot|three|figures DIR HIST\n", stderr);
    return 2;
  }
  const std::string mode = argv[1], dir = argv[2], path = argv[3];
  try {
    PosixFileSystem files;
    HistoryHeader header;
    if (mode == "snapshot") {
      header.snapshots = {{2029, 1, 1}};  // a Monday
      header.period(Period::kWeek) = {{2029, 1, 1}, 1};
      header.period(Period::kMonth) = {{2029, 1, 1}, 1};
      header.period(Period::kYear) = {{2029, 1, 1}, 1};
      WriteHistory(files, dir, path, header);
    } else if (mode == "three") {
      header.snapshots = {{2029, 1, 1}, {2029, 2, 1}, {2029, 2, 5}};
      header.period(Period::kYear) = {{2029, 1, 1}, 1};
      header.period(Period::kMonth) = {{2029, 2, 1}, 2};
      header.period(Period::kWeek) = {{2029, 2, 5}, 3};
      WriteHistory(files, dir, path, header);
    } else if (mode == "figures") {
      std::printf("%llu\n", static_cast<unsigned long long>(Figures(files, dir, path)));
    } else {
      std::fputs("history_passes: unknown mode\n", stderr);
      return 2;
    }
    return 0;
  } catch (const RunFailure& failure) {
    std::fprintf(stderr, "history_passes: %s\n", failure.what());
    return failure.code();
  }
}
