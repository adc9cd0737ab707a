// The number layer in the hot path: every rank comparison reads number text back
// and every progress line and bulletin row formats numbers.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "numbers/number_text.h"
#include "numbers/picture_format.h"

namespace podium {
namespace {

constexpr std::size_t kValues = 4096;  // a power of two, so picking the next is a mask

// Whole counts as record numbers and message counts run, below ten million.
std::vector<double> Counts() {
  // The seed is fixed, so with the same standard library every call returns the same values and
  // timings can be compared from run to run.
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int32_t> count(0, 9'999'999);
  std::vector<double> values(kValues);
  for (double& v : values) {
    v = count(random);
  }
  return values;
}

// Whole byte totals up to a hundred gigabytes.
std::vector<double> ByteTotals() {
  std::mt19937_64 random(8);
  // Both bounds are included. The upper one does not fit in 32 bits, hence the 64-bit type, and it
  // lies far below 2^53, so the cast to double below is exact.
  std::uniform_int_distribution<std::int64_t> bytes(0, 100'000'000'000);
  std::vector<double> values(kValues);
  for (double& v : values) {
    v = static_cast<double>(bytes(random));
  }
  return values;
}

// Fractions that need the general conversion.
std::vector<double> Fractions() {
  std::mt19937_64 random(9);
  std::uniform_real_distribution<double> fraction(0, 100'000);
  std::vector<double> values(kValues);
  for (double& v : values) {
    v = fraction(random);
  }
  return values;
}

// The caller builds `values` before the loop starts, so generating them is not timed. `values`
// must hold at least kValues elements, because the index is masked and not checked against the
// size.
void RunNumberToText(benchmark::State& state, const std::vector<double>& values, NumberKind kind) {
  std::size_t i = 0;
  for (auto _ : state) {
    // The counter runs on past the end and the mask wraps it: 4095 picks the last value, 4096
    // gives 0 and starts again.
    benchmark::DoNotOptimize(NumberToText(values[i++ & (kValues - 1)], kind));
  }
}

void BM_NumberToText_IntegerCount(benchmark::State& state) {
  RunNumberToText(state, Counts(), NumberKind::kInteger);
}
// Takes the same counts as the kInteger benchmark, so a difference between the two comes from the
// kind alone.
void BM_NumberToText_SingleCount(benchmark::State& state) {
  RunNumberToText(state, Counts(), NumberKind::kSingle);
}
void BM_NumberToText_SingleFraction(benchmark::State& state) {
  RunNumberToText(state, Fractions(), NumberKind::kSingle);
}
void BM_NumberToText_DoubleBytes(benchmark::State& state) {
  RunNumberToText(state, ByteTotals(), NumberKind::kDouble);
}
void BM_NumberToText_DoubleFraction(benchmark::State& state) {
  RunNumberToText(state, Fractions(), NumberKind::kDouble);
}
BENCHMARK(BM_NumberToText_IntegerCount);
BENCHMARK(BM_NumberToText_SingleCount);
BENCHMARK(BM_NumberToText_SingleFraction);
BENCHMARK(BM_NumberToText_DoubleBytes);
BENCHMARK(BM_NumberToText_DoubleFraction);

void RunTextToNumber(benchmark::State& state, const std::vector<double>& values, NumberKind kind) {
  std::vector<std::string> texts;
  // Converting up front keeps NumberToText out of the timing, and one text per value keeps the
  // masked index below in range.
  for (const double v : values) {
    texts.push_back(NumberToText(v, kind));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TextToNumber(texts[i++ & (kValues - 1)]));
  }
}

void BM_TextToNumber_Count(benchmark::State& state) {
  RunTextToNumber(state, Counts(), NumberKind::kSingle);
}
void BM_TextToNumber_SingleExponent(benchmark::State& state) {
  RunTextToNumber(state, ByteTotals(), NumberKind::kSingle);  // " 1.234568E+10"
}
void BM_TextToNumber_DoubleFraction(benchmark::State& state) {
  RunTextToNumber(state, Fractions(), NumberKind::kDouble);
}
BENCHMARK(BM_TextToNumber_Count);
BENCHMARK(BM_TextToNumber_SingleExponent);
BENCHMARK(BM_TextToNumber_DoubleFraction);

void RunPicture(benchmark::State& state, const char* picture, const std::vector<double>& values,
                NumberKind kind) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PictureFormat(picture, values[i++ & (kValues - 1)], kind));
  }
}

void BM_PictureFormat_CountInNarrow(benchmark::State& state) {
  // Nine in ten of these counts have seven digits, 1,000,000 and up, against six number signs in
  // the picture.
  RunPicture(state, "###,###", Counts(), NumberKind::kDouble);
}
void BM_PictureFormat_BytesInWide(benchmark::State& state) {
  // The largest total, 100,000,000,000, has twelve digits, as many as the picture has number
  // signs.
  RunPicture(state, "###,###,###,###", ByteTotals(), NumberKind::kDouble);
}
void BM_PictureFormat_SecondsWithDecimals(benchmark::State& state) {
  // Values reach 100,000 at most, so the whole part never has more digits than the six signs
  // before the point.
  RunPicture(state, "###,###.##", Fractions(), NumberKind::kSingle);
}
BENCHMARK(BM_PictureFormat_CountInNarrow);
BENCHMARK(BM_PictureFormat_BytesInWide);
BENCHMARK(BM_PictureFormat_SecondsWithDecimals);

}  // namespace
}  // namespace podium
