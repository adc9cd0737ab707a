#include "numbers/digit_string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace podium {
namespace {

std::string Show(const DigitString& s) {
  return std::string(s.digits.data(), static_cast<std::size_t>(s.count)) + "e" +
         std::to_string(s.exponent);
}

TEST(RoundDigits, FirstDroppedDigitDecidesAndCarriesThroughNines) {
  const struct {
    std::uint64_t whole;
    int keep;
    const char* rounded;
  } cases[] = {
      {125, 2, "13e1"},    {124, 2, "12e1"},
      {12549, 2, "13e3"},  {12449, 2, "12e3"},
      {1999, 3, "2e3"},    {9999, 3, "1e4"},
      {95, 1, "1e2"},      {5, 0, "1e1"},
      {4, 0, "0e0"},       {987, 0, "1e3"},
      {1204, 3, "12e2"},   {1234, 4, "1234e0"},
      {1234, 9, "1234e0"}, {16777216, 7, "1677722e1"},
  };
  for (const auto& c : cases) {
    DigitString s = WholeDigits(c.whole);
    RoundDigits(s, c.keep);
    EXPECT_EQ(Show(s), c.rounded) << c.whole << " to " << c.keep;
  }
}

TEST(ScientificDigits, GivesSixteenSignificantDigitsWithoutTrailingZeros) {
  EXPECT_EQ(Show(ScientificDigits(1.0 / 3)), "3333333333333333e-16");
  EXPECT_EQ(Show(ScientificDigits(0.5)), "5e-1");
  EXPECT_EQ(Show(ScientificDigits(0)), "0e0");
  EXPECT_EQ(Show(ScientificDigits(1e300)), "1e300");
  // The single nearest 0.1 is slightly above it, and widening to double keeps that difference
  // visible in the digits.
  EXPECT_EQ(Show(ScientificDigits(static_cast<double>(0.1f))), "1000000014901161e-16");
  EXPECT_EQ(Show(ScientificDigits(5e-324)), "4940656458412465e-339");
}

// The whole-number fast path must give the library conversion's digits exactly.
TEST(SixteenDigitForm, FastPathAgreesWithTheLibraryConversion) {
  for (std::uint64_t n = 0; n <= 2'000'000; ++n) {
    const double x = static_cast<double>(n);
    ASSERT_EQ(Show(SixteenDigitForm(x)), Show(ScientificDigits(x))) << n;
  }
  // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 300'000; ++i) {
    // Spread over every magnitude up to and a little past the fast-path limit.
    const double scale = std::pow(10.0, std::uniform_real_distribution<double>(0, 16.5)(random));
    // The floor makes the value whole, so below the limit it takes the fast path.
    const double x = std::floor(std::uniform_real_distribution<double>(0, 1)(random) * scale);
    ASSERT_EQ(Show(SixteenDigitForm(x)), Show(ScientificDigits(x))) << x;
  }
  for (int power = 0; power <= 17; ++power) {
    const double p = std::pow(10.0, power);
    // The digit count changes at a power of ten. Just below 10^16 the neighbour is
    // 9999999999999998, the largest value the fast path takes.
    for (const double x : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), p * 9.5}) {
      EXPECT_EQ(Show(SixteenDigitForm(x)), Show(ScientificDigits(x))) << x;
    }
  }
}

TEST(SixteenDigitForm, FractionsAndHugeValuesTakeTheLibraryConversion) {
  for (const double x :
       {0.5, 12.25, 1e16 + 2, 1e20, 123456789.125, std::numeric_limits<double>::max()}) {
    EXPECT_EQ(Show(SixteenDigitForm(x)), Show(ScientificDigits(x))) << x;
  }
}

TEST(GroupedWhole, PutsACommaBetweenGroupsOfThree) {
  const std::vector<std::pair<std::uint64_t, std::string>> cases = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {1251, "1,251"},
      {65536, "65,536"},
      {100000, "100,000"},
      {1048576, "1,048,576"},
      {UINT64_MAX, "18,446,744,073,709,551,615"},
  };
  for (const auto& [whole, text] : cases) {
    EXPECT_EQ(GroupedWhole(whole), text) << whole;
  }
}

}  // namespace
}  // namespace podium
