// A history file as the run will read it: the header and section headers
// checked when it opens, then every snapshot's records streamed, and a pass of
// a few records matched against every snapshot at once. A damaged file may only end the
// run with 75; a file that reads whole must write back through the writer byte
// for byte, and every record of the pass must get its figures exactly once.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "history/history_file.h"
#include "history/history_writer.h"
#include "history/snapshot_cursor.h"
#include "platform/run_failure.h"
#include "platform/testing/doubles.h"

namespace {

using namespace podium;

StoredName NameOf(char letter) {
  StoredName name;
  name.fill(' ');
  name[0] = letter;
  return name;
}

bool Finite(const InfoCounters&) { return true; }
bool Finite(const UserCounters& figures) {
  return std::isfinite(figures.uploadBytes) && std::isfinite(figures.downloadBytes);
}

// Records 1 to 6 named A to F, taken against every snapshot at once as a pass
// takes them: a record whose name is the names section's, in a snapshot that
// holds it there, is matched at once; every other goes through the cursor,
// found by name, counted from zero or left out. Every record must get its
// figures at most once, each from counters the stream accepted, or be left out.
template <class Counters>
void MatchAPass(HistoryFile& history) {
  std::vector<int> snapshots;
  for (int s = 1; s <= history.snapshotCount(); ++s) snapshots.push_back(s);
  SnapshotRecords<Counters> records(history, snapshots);
  std::vector<SnapshotCursor<Counters, std::size_t>> cursors(snapshots.size());
  std::vector<std::vector<int>> seen(snapshots.size(), std::vector<int>(6, 0));
  for (std::size_t i = 0; i < 6; ++i) {
    const StoredName name = NameOf(static_cast<char>('A' + i));
    records.Advance();
    const bool sameName = records.NamesHold(name);
    for (std::size_t c = 0; c < cursors.size(); ++c) {
      const auto emit = [&](std::size_t record, const auto& figures) {
        fuzz::Require(Finite(figures), "figures from a damaged record");
        ++seen[c][record];
      };
      const bool holds = records.Holds(c);
      if (sameName && holds && records.HoldsNamesSectionName(c)) {
        emit(i, PeriodFigures(Counters{}, records.CountersOf(c)));
      } else {
        cursors[c].Take(static_cast<std::uint32_t>(i + 1), name, Counters{}, i,
                        holds ? records.NameOf(c) : nullptr,
                        holds ? records.CountersOf(c) : Counters{}, emit);
      }
    }
  }
  for (std::size_t c = 0; c < cursors.size(); ++c) {
    cursors[c].Finish(
        6, [&](auto&& take) { ForEachSnapshotRecord<Counters>(history, snapshots[c], take); },
        [&](std::uint32_t number, auto&& take) {
          take(NameOf(static_cast<char>('A' + number - 1)).data(), Counters{},
               static_cast<std::size_t>(number - 1));
        },
        [&](std::size_t record, const auto& figures) {
          fuzz::Require(Finite(figures), "figures from a damaged record");
          ++seen[c][record];
        });
    long given = 0;
    for (int count : seen[c]) {
      fuzz::Require(count <= 1, "a pass record got its figures more than once");
      given += count;
    }
    fuzz::Require(given + cursors[c].leftOut() == 6,
                  "a pass record got no figures and was not left out");
    fuzz::Require(cursors[c].heldRecords() == 0, "the cursor held records after its end");
  }
}

// Writes `history` as a whole to `path`, as a night that copies it does.
void WriteBack(testing::MemoryFileSystem& files, HistoryFile& history, const std::string& path) {
  auto out = files.BeginReplace(path);
  HistoryWriter writer(*out, history.header());
  CopyHistory(history, writer);
  writer.Finish();
  out->Commit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = fuzz::Bytes(data, size);
  testing::MemoryFileSystem files;
  files.files["podium.hist"] = file;
  fuzz::FailureCodeWithin({kPathFileAccess}, [&] {
    HistoryFile history(files.OpenRead("podium.hist"), "podium.hist");
    WriteBack(files, history, "again.hist");
    if (history.header().version == history_layout::kFormatVersion) {
      fuzz::Require(files.files.at("again.hist") == file, "a history did not write back as read");
    } else {
      // An older version is written anew in the current one, which must then
      // write back as read.
      HistoryFile upgraded(files.OpenRead("again.hist"), "again.hist");
      fuzz::Require(upgraded.header().version == history_layout::kFormatVersion,
                    "an older history was not upgraded");
      WriteBack(files, upgraded, "twice.hist");
      fuzz::Require(files.files.at("twice.hist") == files.files.at("again.hist"),
                    "an upgraded history did not write back as read");
    }
    MatchAPass<InfoCounters>(history);
    MatchAPass<UserCounters>(history);
  });
  return 0;
}
