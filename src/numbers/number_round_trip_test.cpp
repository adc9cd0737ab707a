// Every number text must read back as exactly the value it shows, for numbers of
// every kind and size: rank tables store text and compare what they read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "numbers/number_text.h"
#include "numbers/picture_format.h"

namespace podium {
namespace {

constexpr int kSamples = 200'000;

// The value a number text shows, read by the C library instead of our reader.
double ShownValue(std::string text) {
  std::replace(text.begin(), text.end(), 'D', 'E');
  return std::strtod(text.c_str(), nullptr);
}

void ExpectRoundTrip(double value, NumberKind kind, double relativeError) {
  const std::string text = NumberToText(value, kind);
  const double back = TextToNumber(text);
  ASSERT_EQ(back, ShownValue(text)) << '"' << text << '"';
  const double kept = kind == NumberKind::kSingle ? ToSingle(value) : value;
  ASSERT_LE(std::fabs(back - kept), std::fabs(kept) * relativeError)
      << value << " shown as \"" << text << '"';
}

TEST(NumberRoundTrip, IntegerTextsReadBackExactly) {
  std::mt19937_64 random(1);
  std::uniform_int_distribution<std::int32_t> any;
  for (int i = 0; i < kSamples; ++i) {
    const double value = any(random);
    ASSERT_EQ(TextToNumber(NumberToText(value, NumberKind::kInteger)), value) << value;
  }
  for (const double value : {0.0, 65535.0, -32768.0, 2147483647.0, -2147483648.0}) {
    EXPECT_EQ(TextToNumber(NumberToText(value, NumberKind::kInteger)), value) << value;
  }
}

TEST(NumberRoundTrip, SingleTextsReadBackAsShownWithinSevenDigits) {
  std::mt19937 random(2);
  for (int i = 0; i < kSamples; ++i) {
    const float single = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (std::isfinite(single)) {
      ExpectRoundTrip(single, NumberKind::kSingle, 5.0000001e-7);
    }
  }
  std::uniform_int_distribution<std::int32_t> count(0, 100'000'000);
  for (int i = 0; i < kSamples; ++i) {
    ExpectRoundTrip(count(random), NumberKind::kSingle, 5.0000001e-7);
  }
}

TEST(NumberRoundTrip, DoubleTextsReadBackAsShownWithinSixteenDigits) {
  std::mt19937_64 random(3);
  for (int i = 0; i < kSamples; ++i) {
    const double value = std::bit_cast<double>(random());
    if (std::isfinite(value)) {
      ExpectRoundTrip(value, NumberKind::kDouble, 7e-16);
    }
  }
  // Byte totals: whole numbers of every size.
  for (int i = 0; i < kSamples; ++i) {
    const double scale = std::pow(10.0, std::uniform_real_distribution<double>(0, 18)(random));
    const double value = std::floor(std::uniform_real_distribution<double>(0, 1)(random) * scale);
    ExpectRoundTrip(value, NumberKind::kDouble, 7e-16);
  }
}

TEST(NumberRoundTrip, WholeNumbersInTheWidePictureReadBackWithoutCommas) {
  std::mt19937_64 random(4);
  std::uniform_int_distribution<std::int64_t> whole(-99'999'999'999, 999'999'999'999);
  for (int i = 0; i < kSamples; ++i) {
    const double value = static_cast<double>(whole(random));
    std::string text = PictureFormat("###,###,###,###", value, NumberKind::kDouble);
    ASSERT_EQ(text.size(), 15u) << value;
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    ASSERT_EQ(TextToNumber(text), value) << text;
  }
}

// Rank tables compare NumberTextValue instead of reading each candidate's text
// back, and make the text itself with AssignNumberText only when it is read.
// Both must agree with the text route for values of every kind and size, the
// whole numbers that skip the text included.
TEST(NumberRoundTrip, TextValueAndAssignedTextAgreeWithTheTextRoute) {
  std::mt19937_64 random(5);
  std::string assigned;
  const auto check = [&](double value, NumberKind kind) {
    const std::string text = NumberToText(value, kind);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(NumberTextValue(value, kind)),
              std::bit_cast<std::uint64_t>(TextToNumber(text)))
        << value << " as \"" << text << '"';
    AssignNumberText(assigned, value, kind);
    ASSERT_EQ(assigned, text);
  };
  for (int i = 0; i < kSamples; ++i) {
    const double bits = std::bit_cast<double>(random());
    if (std::isfinite(bits)) {
      check(bits, NumberKind::kDouble);
      if (std::fabs(bits) < 3e38) {
        check(bits, NumberKind::kSingle);
      }
    }
    // Whole numbers of every size, on both sides of 10^7 and 10^16.
    const double scale = std::pow(10.0, std::uniform_real_distribution<double>(0, 18)(random));
    const double whole =
        std::floor(std::uniform_real_distribution<double>(-0.1, 1)(random) * scale);
    check(whole, NumberKind::kDouble);
    check(whole, NumberKind::kSingle);
    if (std::fabs(whole) < 2e9) {
      check(whole, NumberKind::kInteger);
    }
  }
  for (const double edge : {0.0, -0.0, 9999999.0, 1e7, 9999999999999998.0, 1e16, 16777217.0, 0.5,
                            -2.5, 65535.0, -32768.0}) {
    check(edge, NumberKind::kSingle);
    check(edge, NumberKind::kDouble);
    if (std::fabs(edge) < 2e9) {
      check(edge, NumberKind::kInteger);
    }
  }
}

// Whole numbers take a direct digit path in pictures. A whole number must lay
// out as the same number with a fraction that the picture rounds away, which
// takes the general path.
TEST(NumberRoundTrip, WholeNumbersLayOutAsWithAFractionRoundedAway) {
  std::mt19937_64 random(6);
  const struct {
    const char* picture;
    double fraction;
  } pictures[] = {{"##", 0.25},
                  {"###,###", 0.25},
                  {"###,###,###,###", 0.25},
                  {"###,###.##", 0.001},
                  {"#,#", 0.375}};
  for (const auto& [picture, fraction] : pictures) {
    for (int i = 0; i < kSamples / 10; ++i) {
      const double scale = std::pow(10.0, std::uniform_real_distribution<double>(0, 14.5)(random));
      const double whole =
          std::max(1.0, std::floor(std::uniform_real_distribution<double>(0, 1)(random) * scale));
      const double sign = i % 3 == 0 ? -1 : 1;
      const std::string text = PictureFormat(picture, sign * whole, NumberKind::kDouble);
      ASSERT_EQ(text, PictureFormat(picture, sign * (whole + fraction), NumberKind::kDouble))
          << picture << " " << sign * whole;
    }
    EXPECT_EQ(PictureFormat(picture, 0, NumberKind::kDouble),
              PictureFormat(picture, fraction, NumberKind::kDouble))
        << picture;
  }
}

}  // namespace
}  // namespace podium
