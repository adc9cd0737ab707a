#include "bbsdata/mbf_double.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "platform/run_failure.h"

namespace podium {
namespace {

struct MbfExample {
  MbfDouble bytes;
  double value;
};

TEST(MbfToDouble, DecodesTheKnownByteExamples) {
  const MbfExample examples[] = {
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81}, 1.0},
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x82}, 3.0},
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x84}, 10.0},
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x81}, -1.5},
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x24, 0x74, 0x94}, 1'000'000.0},
      {{0x00, 0x00, 0x00, 0xA0, 0xA2, 0x79, 0x6B, 0x9B}, 123'456'789.0},
      // Dropped bits 100 with an even kept fraction: the tie stays down.
      {{0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81}, 1.0},
      // Dropped bits 100 with an odd kept fraction: the tie goes up to even.
      {{0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81}, 1.0 + std::ldexp(1.0, -51)},
      // Dropped bits 101 and 011 round to nearest.
      {{0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81}, 1.0 + std::ldexp(1.0, -52)},
      {{0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81}, 1.0},
      // All mantissa bits set: the rounding carries into the exponent.
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x81}, 2.0},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, -std::ldexp(1.0, 127)},
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, std::ldexp(1.0, -128)},
  };
  for (const MbfExample& example : examples) {
    EXPECT_EQ(MbfToDouble(example.bytes), example.value) << example.value;
  }
}

TEST(MbfToDouble, ZeroExponentIsPositiveZeroWhateverTheOtherBytes) {
  for (const MbfDouble bytes : {MbfDouble{}, MbfDouble{1, 2, 3, 4, 5, 6, 0x80, 0},
                                MbfDouble{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}}) {
    const double value = MbfToDouble(bytes);
    EXPECT_EQ(value, 0.0);
    EXPECT_FALSE(std::signbit(value));
  }
}

// Against a second route: round the whole 56-bit significand 1.M to 53 bits in
// integer arithmetic and scale it with ldexp, which is exact.
TEST(MbfToDouble, RandomBytesRoundToTheNearestDoubleHalvesToEven) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 100'000; ++i) {
    const std::uint64_t bits = random();
    MbfDouble bytes;
    for (std::size_t b = 0; b < 8; ++b) {
      bytes[b] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
    if (bytes[7] == 0) {
      continue;
    }
    // Significand 1.M as a 56-bit integer, rounded to 53 bits with ties to even.
    const std::uint64_t mantissa = bits & ((std::uint64_t{1} << 55) - 1);
    const std::uint64_t significand = std::uint64_t{1} << 55 | mantissa;
    std::uint64_t rounded = significand >> 3;
    const std::uint64_t rest = significand & 7;
    if (rest > 4 || (rest == 4 && (rounded & 1))) {
      ++rounded;
    }
    double expected = std::ldexp(static_cast<double>(rounded), bytes[7] - 129 - 52);
    if (bytes[6] & 0x80) {
      expected = -expected;
    }
    ASSERT_EQ(MbfToDouble(bytes), expected) << std::hex << bits;
  }
}

TEST(DoubleToMbf, EncodesExactlyWhatMbfToDoubleReads) {
  std::mt19937_64 random(11);
  std::uniform_int_distribution<int> exponent(-128, 126);
  for (int i = 0; i < 100'000; ++i) {
    const double fraction = std::ldexp(static_cast<double>(random() >> 11), -53);  // [0, 1)
    double value = std::ldexp(1.0 + fraction, exponent(random));
    if (i % 2 == 1) {
      value = -value;
    }
    ASSERT_EQ(MbfToDouble(DoubleToMbf(value)), value) << value;
  }
  EXPECT_EQ(DoubleToMbf(1'000'000.0), (MbfDouble{0, 0, 0, 0, 0, 0x24, 0x74, 0x94}));
  EXPECT_EQ(DoubleToMbf(-1.5), (MbfDouble{0, 0, 0, 0, 0, 0, 0xC0, 0x81}));
}

TEST(DoubleToMbf, ZeroAndTinyValuesEncodeAsZeroAndHugeOnesFail) {
  EXPECT_EQ(DoubleToMbf(0.0), MbfDouble{});
  EXPECT_EQ(DoubleToMbf(-0.0), MbfDouble{});
  EXPECT_EQ(DoubleToMbf(std::ldexp(1.0, -129)), MbfDouble{});
  EXPECT_EQ(DoubleToMbf(std::nextafter(std::ldexp(1.0, 127), 0.0))[7], 0xFF);
  for (const double huge :
       {std::ldexp(1.0, 127), -std::ldexp(1.0, 200), std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    try {
      DoubleToMbf(huge);
      ADD_FAILURE() << huge << " encoded";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), kOverflow);
    }
  }
}

}  // namespace
}  // namespace podium
