// What the two passes cost in reading: every record decoded and its name put
// into display form, nothing ranked.
//
// The *FromFile benchmarks read the USERS and USERS.INF files in the directory
// named by PODIUM_BENCH_DIR (bench/read_speed.sh makes them with bbsgen) through
// the real POSIX files. The InMemory ones need no files and show the decoding
// cost alone.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bbsdata/info_file_reader.h"
#include "bbsdata/proper_case_name.h"
#include "bbsdata/users_file_reader.h"
#include "platform/posix_file_system.h"
#include "platform/testing/doubles.h"

namespace {

using namespace podium;

// A sum over what the passes look at, so no read can be optimised away.
std::uint64_t UsersPass(FileSystem& files, const std::string& path) {
  std::uint64_t sum = 0;
  UsersFileReader reader(files, path);
  for (long n = 1; n <= reader.recordCount(); ++n) {
    UserRecord record = reader.Read(n);
    ProperCaseName(record.name);
    sum += static_cast<unsigned char>(record.name[1]) + record.timesOn + record.deleteFlag +
           static_cast<std::uint64_t>(record.downloadBytes > record.uploadBytes);
  }
  return sum;
}

std::uint64_t InfoPass(FileSystem& files, const std::string& path) {
  std::uint64_t sum = 0;
  InfoRecords records = OpenInfoRecords(files, path, ReadInfoHeader(files, path, [] {}));
  for (long r = 1; r <= records.infoRecordCount(); ++r) {
    InfoUserRecord user = records.ReadInfoUser(r);
    ProperCaseName(user.name);
    sum += static_cast<unsigned char>(user.name[1]) +
           static_cast<std::uint64_t>(user.messagesRead > user.messagesLeft);
  }
  return sum;
}

std::string BenchDir(benchmark::State& state) {
  const char* dir = std::getenv("PODIUM_BENCH_DIR");
  if (dir == nullptr) {
    state.SkipWithError("set PODIUM_BENCH_DIR to a directory made by bbsgen");
    return {};
  }
  return dir;
}

void BM_BothPassesFromFile(benchmark::State& state) {
  const std::string dir = BenchDir(state);
  PosixFileSystem files;
  for (auto _ : state) {
    if (dir.empty()) {
      break;
    }
    benchmark::DoNotOptimize(InfoPass(files, dir + "/USERS.INF") +
                             UsersPass(files, dir + "/USERS"));
  }
}
BENCHMARK(BM_BothPassesFromFile)->Unit(benchmark::kMillisecond);

void BM_UsersPassFromFile(benchmark::State& state) {
  const std::string dir = BenchDir(state);
  PosixFileSystem files;
  for (auto _ : state) {
    if (dir.empty()) {
      break;
    }
    benchmark::DoNotOptimize(UsersPass(files, dir + "/USERS"));
  }
}
BENCHMARK(BM_UsersPassFromFile)->Unit(benchmark::kMillisecond);

void BM_InfoPassFromFile(benchmark::State& state) {
  const std::string dir = BenchDir(state);
  PosixFileSystem files;
  for (auto _ : state) {
    if (dir.empty()) {
      break;
    }
    benchmark::DoNotOptimize(InfoPass(files, dir + "/USERS.INF"));
  }
}
BENCHMARK(BM_InfoPassFromFile)->Unit(benchmark::kMillisecond);

// Plain-looking records: a name, a city, counters and byte totals.
std::string SyntheticUsers(long records) {
  std::string bytes(static_cast<std::size_t>(records) * 400, ' ');
  for (long n = 0; n < records; ++n) {
    char* record = bytes.data() + n * 400;
    const std::string name = "USER NUMBER " + std::to_string(n);
    name.copy(record, name.size());
    record[108] = static_cast<char>(n);
    record[215] = static_cast<char>(0x90);  // byte totals of about 2^15
    record[223] = static_cast<char>(0x91);
  }
  return bytes;
}

void BM_UsersPassInMemory(benchmark::State& state) {
  testing::MemoryFileSystem files;
  files.files["USERS"] = SyntheticUsers(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(UsersPass(files, "USERS"));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0) * 400);
}
BENCHMARK(BM_UsersPassInMemory)->Arg(100'000);

}  // namespace
