// What writing the bulletins costs: the rows of seven full tables, and the copy
// of the header and footer files, which goes byte by byte through the line
// rules. Files are held in memory, so the figures leave the disk out.

#include <benchmark/benchmark.h>

#include <string>

#include "bulletin/bulletin_writer.h"
#include "numbers/number_text.h"
#include "platform/testing/doubles.h"

namespace {

using namespace podium;

Settings BenchSettings(double topCount) {
  Settings settings;
  settings.firstAt = "@X0F";
  settings.thirdAt = "@X0E";
  settings.fifthAt = "@X0B";
  settings.readHead = "READHEAD.TXT";
  settings.head = "HEAD.TXT";
  settings.downHead = "DOWNHEAD.TXT";
  settings.caller = "CALLER.TXT";
  settings.foot = "FOOT.TXT";
  settings.bull = "PODIUM.BLT";
  settings.topCount = topCount;
  return settings;
}

// Every place of every table holds an entry.
void FillTables(RankTables& tables) {
  for (int category = 0; category < kRankCategoryCount; ++category) {
    for (int user = 1; user <= 60; ++user) {
      const std::string name = "User " + std::to_string(user) + std::string(20, ' ');
      tables[static_cast<RankCategory>(category)].InsertCandidate(
          user * 1234.0, NumberKind::kDouble, name.substr(0, 25), std::string_view("12:34"),
          std::string_view("961130"));
    }
  }
}

void PlantTextFiles(testing::MemoryFileSystem& files, const Settings& settings,
                    const std::string& body) {
  for (const std::string* path :
       {&settings.readHead, &settings.head, &settings.downHead, &settings.caller, &settings.foot}) {
    files.files[*path] = body;
  }
}

void WriteOnce(benchmark::State& state, testing::MemoryFileSystem& files, const Settings& settings,
               const RankTables& tables) {
  testing::ManualClock clock;
  testing::RecordingDiagnostics diagnostics;
  for (auto _ : state) {
    files.commits.clear();
    files.opens.clear();
    WriteBulletins(
        files, clock, settings, "Podium", tables, [](int slot) { benchmark::DoNotOptimize(slot); },
        PublishLog{diagnostics, [](int code) { return std::to_string(code); }}, [] {});
    benchmark::DoNotOptimize(files.files.at(settings.bull).size());
  }
}

// Fifty rows in each of the four tables, three-line headers.
void BM_WriteBulletinsFullTables(benchmark::State& state) {
  const Settings settings = BenchSettings(50);
  RankTables tables(50);
  FillTables(tables);
  testing::MemoryFileSystem files;
  PlantTextFiles(files, settings,
                 "@X0F\xC9\xCD\xCD\xBB\r\n@X0F\xBA  Title\r\n@X0F\xC8\xCD\xCD\xBC\r\n");
  WriteOnce(state, files, settings, tables);
}
BENCHMARK(BM_WriteBulletinsFullTables);

// Five header and footer files of 1 MiB each, in 80-byte lines: the copy's rate.
void BM_WriteBulletinsLargeHeaders(benchmark::State& state) {
  const Settings settings = BenchSettings(10);
  RankTables tables(10);
  FillTables(tables);
  testing::MemoryFileSystem files;
  std::string body;
  while (body.size() < 1024 * 1024) {
    body += std::string(78, '\xB1') + "\r\n";
  }
  PlantTextFiles(files, settings, body);
  WriteOnce(state, files, settings, tables);
  state.SetBytesProcessed(state.iterations() * 5 * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_WriteBulletinsLargeHeaders)->Unit(benchmark::kMillisecond);

}  // namespace
