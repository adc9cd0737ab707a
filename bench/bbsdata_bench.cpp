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

#include "pass_reading.h"
#include "platform/posix/file_system.h"
#include "platform/testing/doubles.h"

namespace {

using namespace podium;
using podium::bench::InfoPass;
using podium::bench::UsersPass;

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
