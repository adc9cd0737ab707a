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
#include <type_traits>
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

UserCounters CountersOf(const UserRecord& record) {
  return {record.timesOn, record.uploads, record.downloads, record.uploadBytes,
          record.downloadBytes};
}

std::uint32_t WholeRecords(double count) {
  return count < 1 ? 0 : static_cast<std::uint32_t>(count);
}

// Writes `copies` snapshots of the BBS as it is, the passes' reading once per
// copy and BBS file.
template <class Counters, class ReadAll>
void WriteFile(HistoryWriter& writer, int copies, ReadAll&& readAll) {
  readAll([&](std::uint32_t records) { writer.BeginNames<Counters>(records); },
          [&](const StoredName& name, const Counters& counters, std::uint32_t city) {
            if constexpr (std::is_same_v<Counters, UserCounters>) {
              writer.AppendNamed(name, counters, city);
            } else {
              writer.AppendNamed(name, counters);
            }
          });
  for (int s = 1; s < copies; ++s) {
    readAll([&](std::uint32_t records) { writer.BeginCounters<Counters>(s, records); },
            [&](const StoredName&, const Counters& counters, std::uint32_t city) {
              if constexpr (std::is_same_v<Counters, UserCounters>) {
                writer.AppendCounters(counters, city);
              } else {
                writer.AppendCounters(counters);
              }
            });
    writer.BeginExceptions<Counters>(s, 0);  // the same BBS: every name as the newest's
  }
}

void WriteHistory(FileSystem& files, const std::string& dir, const std::string& path,
                  const HistoryHeader& header) {
  auto out = files.BeginReplace(path);
  HistoryHeader withCities = header;
  withCities.citySnapshots = (1u << header.snapshots.size()) - 1;
  HistoryWriter writer(*out, withCities);
  const int copies = static_cast<int>(header.snapshots.size());
  WriteFile<InfoCounters>(writer, copies, [&](auto&& begin, auto&& append) {
    const std::string info = dir + "/USERS.INF";
    InfoRecords records = OpenInfoRecords(files, info, ReadInfoHeader(files, info, [] {}));
    begin(WholeRecords(records.recordCount()));
    for (long r = 1; r <= records.recordCount(); ++r) {
      InfoUserRecord user = records.ReadInfoUser(r);
      append(user.name, CountersOf(user), 0);
      ProperCaseName(user.name);
      bench::KeepWhole(user);
    }
  });
  WriteFile<UserCounters>(writer, copies, [&](auto&& begin, auto&& append) {
    UsersFileReader reader(files, dir + "/USERS");
    begin(WholeRecords(reader.recordCount()));
    for (long n = 1; n <= reader.recordCount(); ++n) {
      UserRecord record = reader.Read(n);
      append(record.name, CountersOf(record), CityCheck(record.city.data()));
      ProperCaseName(record.name);
      bench::KeepWhole(record);
    }
  });
  writer.Finish();
  out->Commit();
}

// One pass's figures from every snapshot, the common case decided with one
// name compare per record as the run's passes decide it.
template <class Counters, class Record, class Emit>
void FiguresOf(long number, const Record& record, SnapshotRecords<Counters>& records,
               std::vector<SnapshotCursor<Counters, long>>& cursors, Emit& emit) {
  records.Advance();
  const bool sameName = records.NamesHold(record.name);
  const Counters now = CountersOf(record);
  for (std::size_t i = 0; i < cursors.size(); ++i) {
    const bool holds = records.Holds(i);
    if (sameName && holds && records.HoldsNamesSectionName(i)) {
      emit(number, PeriodFigures(now, records.CountersOf(i)));
    } else {
      cursors[i].Take(static_cast<std::uint32_t>(number), record.name, now, number,
                      holds ? records.NameOf(i) : nullptr,
                      holds ? records.CountersOf(i) : Counters{}, emit);
    }
  }
}

// Reads one snapshot's records through, as a cursor's Finish asks.
template <class Counters>
auto Snapshot(HistoryFile& history, int snapshot) {
  return [&history, snapshot](auto&& take) {
    ForEachSnapshotRecord<Counters>(history, snapshot, take);
  };
}

std::uint64_t Figures(FileSystem& files, const std::string& dir, const std::string& path) {
  HistoryFile history(files.OpenRead(path), path);
  const int snapshots = history.snapshotCount();
  std::vector<int> all;
  for (int s = 1; s <= snapshots; ++s) all.push_back(s);
  std::uint64_t sum = 0;
  auto onInfo = [&](const long&, const InfoCounters& f) {
    sum += static_cast<std::uint64_t>(f.messagesRead + f.messagesLeft);
  };
  auto onUsers = [&](const long&, const UserCounters& f) {
    sum += f.timesOn + static_cast<std::uint64_t>(f.downloadBytes > f.uploadBytes);
  };
  {
    SnapshotRecords<InfoCounters> snapshotRecords(history, all);
    std::vector<SnapshotCursor<InfoCounters, long>> cursors(all.size());
    const std::string info = dir + "/USERS.INF";
    InfoRecords records = OpenInfoRecords(files, info, ReadInfoHeader(files, info, [] {}));
    for (long r = 1; r <= records.recordCount(); ++r) {
      InfoUserRecord user = records.ReadInfoUser(r);
      FiguresOf(r, user, snapshotRecords, cursors, onInfo);
      ProperCaseName(user.name);
      bench::KeepWhole(user);
    }
    for (std::size_t i = 0; i < cursors.size(); ++i) {
      cursors[i].Finish(
          static_cast<std::uint32_t>(records.recordCount()),
          Snapshot<InfoCounters>(history, all[i]),
          [&](std::uint32_t n, auto&& take) {
            const InfoRecords::UserBytes bytes = records.ReadUserBytes(n);
            take(InfoRecords::StoredNameOf(bytes),
                 InfoCounters{InfoRecords::StoredMessagesReadOf(bytes),
                              InfoRecords::StoredMessagesLeftOf(bytes)},
                 static_cast<long>(n));
          },
          onInfo);
    }
  }
  SnapshotRecords<UserCounters> snapshotRecords(history, all);
  std::vector<SnapshotCursor<UserCounters, long>> cursors(all.size());
  UsersFileReader reader(files, dir + "/USERS");
  for (long n = 1; n <= reader.recordCount(); ++n) {
    UserRecord record = reader.Read(n);
    FiguresOf(n, record, snapshotRecords, cursors, onUsers);
    ProperCaseName(record.name);
    bench::KeepWhole(record);
  }
  for (std::size_t i = 0; i < cursors.size(); ++i) {
    cursors[i].Finish(
        static_cast<std::uint32_t>(reader.recordCount()), Snapshot<UserCounters>(history, all[i]),
        [&](std::uint32_t n, auto&& take) {
          const UsersFileReader::Bytes bytes = reader.RecordBytes(n);
          take(UsersFileReader::StoredNameOf(bytes), UsersFileReader::DecodeCounters(bytes),
               static_cast<long>(n));
        },
        onUsers);
  }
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
