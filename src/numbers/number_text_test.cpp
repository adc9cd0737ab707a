#include "numbers/number_text.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "platform/run_failure.h"

namespace podium {
namespace {

struct TextCase {
  double value;
  NumberKind kind;
  const char* text;
};

class NumberToTextTable : public ::testing::TestWithParam<TextCase> {};

// Each row checks both functions: the text column starts with the sign character, a blank for
// numbers that are not negative, and leaves out the trailing blank that PlainNumber adds.
TEST_P(NumberToTextTable, ShowsSignAndMagnitude) {
  const TextCase& c = GetParam();
  EXPECT_EQ(NumberToText(c.value, c.kind), c.text) << c.value;
  EXPECT_EQ(PlainNumber(c.value, c.kind), std::string(c.text) + " ") << c.value;
}

constexpr auto kI = NumberKind::kInteger;
constexpr auto kS = NumberKind::kSingle;
constexpr auto kD = NumberKind::kDouble;

INSTANTIATE_TEST_SUITE_P(
    Examples, NumberToTextTable,
    ::testing::Values(TextCase{0, kI, " 0"}, TextCase{0, kS, " 0"}, TextCase{0, kD, " 0"},
                      TextCase{5, kI, " 5"}, TextCase{-5, kI, "-5"}, TextCase{-32768, kI, "-32768"},
                      TextCase{10, kS, " 10"}, TextCase{12.5, kS, " 12.5"},
                      TextCase{0.5, kS, " .5"}, TextCase{-0.25, kS, "-.25"},
                      TextCase{1.0 / 3, kS, " .3333333"}, TextCase{9999999, kS, " 9999999"},
                      TextCase{10000000, kS, " 1E+07"}, TextCase{16777216, kS, " 1.677722E+07"},
                      TextCase{123456789, kS, " 1.234568E+08"},
                      TextCase{0.0000001, kS, " .0000001"}, TextCase{0.00000001, kS, " 1E-08"},
                      TextCase{1234567890, kD, " 1234567890"},
                      TextCase{1.0 / 3, kD, " .3333333333333333"}, TextCase{1e16, kD, " 1D+16"}));

// Boundaries between the fixed and exponent forms, rounding carries and the
// widest exponents each kind can show.
INSTANTIATE_TEST_SUITE_P(
    FormBoundaries, NumberToTextTable,
    ::testing::Values(TextCase{65535, kI, " 65535"}, TextCase{2147483647, kI, " 2147483647"},
                      TextCase{16777217, kS, " 1.677722E+07"}, TextCase{1e6, kS, " 1000000"},
                      TextCase{-9999999, kS, "-9999999"},
                      TextCase{1299999.875, kS, " 1300000"},  // carry through nines
                      TextCase{1234567.5, kS, " 1234568"}, TextCase{0.15, kS, " .15"},
                      TextCase{1.5e-7, kS, " 1.5E-07"}, TextCase{1e-7, kD, " .0000001"},
                      TextCase{1.25e-20, kS, " 1.25E-20"}, TextCase{3.0e38, kS, " 3E+38"},
                      TextCase{1e15, kD, " 1000000000000000"},
                      TextCase{9999999999999998, kD, " 9999999999999998"},
                      TextCase{12345678901234567.0, kD, " 1.234567890123457D+16"},
                      TextCase{1e-16, kD, " .0000000000000001"}, TextCase{1e-17, kD, " 1D-17"},
                      TextCase{-2.5e-300, kD, "-2.5D-300"}, TextCase{1e100, kD, " 1D+100"},
                      TextCase{std::numeric_limits<double>::max(), kD, " 1.797693134862316D+308"},
                      TextCase{5e-324, kD, " 4.940656458412465D-324"}));

TEST(NumberToText, RoundsASingleFromItsSixteenDigitForm) {
  // 0.1 as a single is 0.100000001490116...; its text is the 7-digit ".1", and a
  // double carries the single's extra digits once widened.
  EXPECT_EQ(NumberToText(0.1, kS), " .1");
  // ToSingle has already replaced 0.1 by the nearest single, 0.10000000149011612, so the double
  // kind shows 16 digits of that value. Passing 0.1 directly as a double would give " .1".
  EXPECT_EQ(NumberToText(ToSingle(0.1), kD), " .1000000014901161");
}

TEST(NumberToText, IntegerKindRoundsToTheNearestWholeNumber) {
  // The two halves work as a pair: rounding halves up would turn 2.5 into 3, and cutting the
  // fraction would turn 3.5 into 3. Only ties to even passes both.
  EXPECT_EQ(NumberToText(2.5, kI), " 2");
  EXPECT_EQ(NumberToText(3.5, kI), " 4");
  // Rules out rounding towards minus infinity, which would give -8.
  EXPECT_EQ(NumberToText(-7.2, kI), "-7");
}

// The integer kind and the rank table's slot counts round halves to even with
// std::nearbyint, and the MBF conversion rounds by converting to double: both
// round so only in the default rounding mode, which the program starts in and
// never changes.
TEST(RoundingMode, IsTheDefaultAndNearbyintRoundsHalvesToEven) {
  // Fatal on purpose: std::nearbyint follows the current mode, so under another mode the rows
  // below would fail without pointing to the cause.
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  // 0.49999999999999994 is the largest double below one half. Adding 0.5 and taking the floor
  // would give 1 for it, because the sum itself rounds up to 1. 1e15 + 0.5 is held exactly, so it
  // is a true tie even at that size.
  const struct {
    double value;
    double rounded;
  } cases[] = {
      {0.5, 0},     {1.5, 2},   {2.5, 2},           {10.5, 10}, {11.5, 12},
      {12.5, 12},   {10.7, 11}, {-2.5, -2},         {49.5, 50}, {0.49999999999999994, 0},
      {-0.5, -0.0}, {3, 3},     {1e15 + 0.5, 1e15},
  };
  for (const auto& c : cases) {
    // Equality treats -0.0 and 0 alike, so the sign of the zero in the -0.5 row is not checked.
    EXPECT_EQ(std::nearbyint(c.value), c.rounded) << c.value;
  }
}

// 2147483648 is 2^31, one more than a signed 32-bit integer can hold. Infinity and NaN must fail
// for the double kind too, although a double can represent them.
TEST(NumberToText, ValueTheKindCannotHoldIsAnOverflow) {
  // The kind is stored as a double so that value and kind share one array type. Its small enum
  // number survives that exactly and is cast back through int in the call.
  const double cases[][2] = {{1e39, static_cast<double>(kS)},
                             {-3.5e38, static_cast<double>(kS)},
                             {2147483648.0, static_cast<double>(kI)},
                             {std::numeric_limits<double>::infinity(), static_cast<double>(kD)},
                             {std::nan(""), static_cast<double>(kD)},
                             {std::nan(""), static_cast<double>(kS)}};
  for (const auto& c : cases) {
    try {
      NumberToText(c[0], static_cast<NumberKind>(static_cast<int>(c[1])));
      ADD_FAILURE() << "no failure for " << c[0];
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), kOverflow) << c[0];
    }
  }
}

// Singles are 2 apart just above 2^24. 16777217 ties down to 16777216 and 16777219 ties up to
// 16777220, so always rounding ties one way would fail. 12345678 lies below 2^24 and is held
// exactly, even though its number text as a single keeps only 7 digits.
TEST(ToSingle, RoundsToNearestTiesToEven) {
  EXPECT_EQ(ToSingle(16777217), 16777216);
  EXPECT_EQ(ToSingle(16777219), 16777220);
  EXPECT_EQ(ToSingle(12345678), 12345678);
  // ToSingle returns a double, so the expected value is the float literal widened; the double 0.1
  // is a different number.
  EXPECT_EQ(ToSingle(0.1), static_cast<double>(0.1f));
  // Just above the largest single, still rounding down to it.
  EXPECT_EQ(ToSingle(3.4028235e38), static_cast<double>(std::numeric_limits<float>::max()));
}

}  // namespace
}  // namespace podium
