// What ranking costs in the users-file pass: every record's five candidates made
// into number text and inserted into the tables of a top count of 50.
//
// RankUsersRecord runs over 1,000,000 records, once with random values in random
// order and once with ascending values in ascending order, where every candidate
// rises to place 1. The Literal benchmarks feed the bubble-pass reference table
// the first 20,000 records of the same inputs (it is far too slow for all of
// them); compare the items_per_second figures.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "numbers/number_text.h"
#include "ranking/rank_category.h"
#include "ranking/testing/literal_rank_table.h"

namespace {

using namespace podium;

constexpr std::size_t kRecords = 1000000;
constexpr std::size_t kLiteralRecords = 20000;
constexpr double kTopCount = 50;

template <std::size_t n>
void Fill(std::array<char, n>& field, const std::string& text) {
  field.fill(' ');
  std::copy_n(text.begin(), std::min(n, text.size()), field.begin());
}

UserRecord Record(std::size_t number) {
  UserRecord record;
  Fill(record.name, "Caller Number " + std::to_string(number));
  Fill(record.city, "Springfield, Il");
  Fill(record.lastTimeOn, "21:07");
  Fill(record.lastDateOn, "961130");
  record.securityLevel = 10;
  return record;
}

// Counters anywhere in 0 to 65,535 and whole byte totals up to 4e9, as real
// users files hold them.
std::vector<UserRecord> RandomRecords() {
  std::mt19937 random(1996);
  std::uniform_int_distribution<int> counter(0, 65535);
  std::uniform_real_distribution<double> bytes(0, 4e9);
  std::vector<UserRecord> records;
  records.reserve(kRecords);
  for (std::size_t i = 0; i < kRecords; ++i) {
    UserRecord record = Record(i);
    record.timesOn = static_cast<std::uint16_t>(counter(random));
    record.uploads = static_cast<std::uint16_t>(counter(random));
    record.downloads = static_cast<std::uint16_t>(counter(random));
    record.uploadBytes = std::floor(bytes(random));
    record.downloadBytes = std::floor(bytes(random));
    records.push_back(record);
  }
  return records;
}

// The same ranges climbed from the bottom: the counters in runs of equal values,
// the byte totals strictly rising.
std::vector<UserRecord> AscendingRecords() {
  std::vector<UserRecord> records;
  records.reserve(kRecords);
  for (std::size_t i = 0; i < kRecords; ++i) {
    UserRecord record = Record(i);
    const auto counter = static_cast<std::uint16_t>(i * 65535 / (kRecords - 1));
    record.timesOn = counter;
    record.uploads = counter;
    record.downloads = counter;
    record.uploadBytes = static_cast<double>(i) * 4000;
    record.downloadBytes = static_cast<double>(i) * 4000 + 1;
    records.push_back(record);
  }
  return records;
}

const std::vector<UserRecord>& Input(bool ascending) {
  static const std::vector<UserRecord> random = RandomRecords();
  static const std::vector<UserRecord> rising = AscendingRecords();
  return ascending ? rising : random;
}

void BM_RankUsersRecord(benchmark::State& state, bool ascending) {
  const std::vector<UserRecord>& records = Input(ascending);
  for (auto _ : state) {
    RankTables tables(kTopCount);
    for (const UserRecord& record : records) {
      RankUsersRecord(tables, record, 0);
    }
    benchmark::DoNotOptimize(tables[RankCategory::kTimesOn].slot(0).valueText.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records.size()));
}

void BM_LiteralRankUsersRecord(benchmark::State& state, bool ascending) {
  const std::vector<UserRecord>& all = Input(ascending);
  const std::vector<UserRecord> records(all.begin(), all.begin() + kLiteralRecords);
  const testing::ComparingCallback ignore = [](int) {};
  for (auto _ : state) {
    testing::LiteralRankTables literal(kTopCount);
    for (const UserRecord& record : records) {
      testing::LiteralRankUsersRecord(literal, record, 0, ignore);
    }
    benchmark::DoNotOptimize(literal[RankCategory::kTimesOn].slots().front().valueText.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records.size()));
}

BENCHMARK_CAPTURE(BM_RankUsersRecord, random_1000000, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RankUsersRecord, ascending_1000000, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LiteralRankUsersRecord, random_20000, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_LiteralRankUsersRecord, ascending_20000, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
