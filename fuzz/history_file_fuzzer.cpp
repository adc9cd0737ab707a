// A history file as the run will read it: the header and section headers
// checked when it opens, then every snapshot's records streamed, and a pass of
// a few records matched against each snapshot. A damaged file may only end the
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

bool Finite(const InfoFigures&) { return true; }
bool Finite(const UsersFigures& figures) {
  return std::isfinite(figures.uploadBytes) && std::isfinite(figures.downloadBytes);
}

// Records 1 to 6 named A to F: some share a slot and a name with a snapshot's
// record, others are found by name or not at all. Every other record is first
// offered to the fast path of a pass, which is done with any record it takes
// and must never take one whose counters the stream would refuse.
template <class Counters>
void MatchAPass(SnapshotStream<Counters> stream) {
  SnapshotCursor<Counters, std::size_t> cursor(std::move(stream));
  std::vector<int> seen(6, 0);
  const auto emit = [&](std::size_t i, const auto&) { ++seen[i]; };
  const auto done = [](const auto& figures) {
    fuzz::Require(Finite(figures), "the fast path took a damaged record");
    return true;
  };
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const StoredName name = NameOf(static_cast<char>('A' + i));
    const RecordKey key(static_cast<std::uint32_t>(i + 1), name);
    if (i % 2 == 0 && cursor.TakeIfDone(key, Counters{}, done)) {
      ++seen[i];
      continue;
    }
    cursor.Take(key, name, Counters{}, i, emit);
  }
  cursor.Finish(emit);
  for (int count : seen) {
    fuzz::Require(count == 1, "a pass record got its figures other than once");
  }
  fuzz::Require(cursor.heldRecords() == 0, "the cursor held records after its end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = fuzz::Bytes(data, size);
  testing::MemoryFileSystem files;
  files.files["podium.hist"] = file;
  fuzz::FailureCodeWithin({kPathFileAccess}, [&] {
    HistoryFile history(files.OpenRead("podium.hist"), "podium.hist");
    const int snapshots = static_cast<int>(history.header().snapshots.size());
    auto out = files.BeginReplace("again.hist");
    HistoryWriter writer(*out, history.header());
    for (int s = 1; s <= snapshots; ++s) CopyInfoRecords(history, s, writer, s);
    for (int s = 1; s <= snapshots; ++s) CopyUsersRecords(history, s, writer, s);
    writer.Finish();
    out->Commit();
    fuzz::Require(files.files.at("again.hist") == file, "a history did not write back as read");
    for (int s = 1; s <= snapshots; ++s) {
      MatchAPass(history.InfoRecords(s));
      MatchAPass(history.UsersRecords(s));
    }
  });
  return 0;
}
