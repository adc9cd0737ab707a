#include "numbers/picture_format.h"

#include <gtest/gtest.h>

#include "numbers/number_text.h"
#include "platform/run_failure.h"

namespace podium {
namespace {

// One call and its whole expected output. `value` is a double for every kind, because
// PictureFormat converts it before laying it out: -12.5 as kI becomes -12, so its two decimals
// print as zeros.
struct PictureCase {
  const char* picture;
  double value;
  NumberKind kind;
  const char* text;
};

class PictureFormatTable : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureFormatTable, LaysTheValueOut) {
  const PictureCase& c = GetParam();
  EXPECT_EQ(PictureFormat(c.picture, c.value, c.kind), c.text)
      << '"' << c.picture << "\" " << c.value;
}

// Besides converting the value, the kind picks the exponent letter: D for kD, E for the other two.
// In "###,###", 1e38 as kS ends in E+33 and 1e200 as kD in D+195.
constexpr auto kI = NumberKind::kInteger;
constexpr auto kS = NumberKind::kSingle;
constexpr auto kD = NumberKind::kDouble;

INSTANTIATE_TEST_SUITE_P(
    Examples, PictureFormatTable,
    ::testing::Values(PictureCase{"##", 1, kS, " 1"}, PictureCase{"##", 50, kS, "50"},
                      PictureCase{"##", 0, kS, " 0"}, PictureCase{"##", 0.4, kS, " 0"},
                      PictureCase{"##", 2.5, kS, " 3"}, PictureCase{"##", -5, kS, "-5"},
                      PictureCase{"##", -10, kS, "%-10"}, PictureCase{"##", 100, kS, "%100"},
                      PictureCase{"###,###", 0, kD, "      0"},
                      PictureCase{"###,###", 123, kD, "    123"},
                      PictureCase{"###,###", 1000, kD, "  1,000"},
                      PictureCase{"###,###", 999999, kD, "999,999"},
                      PictureCase{"###,###", 1234567, kD, "%1,234,567"},
                      PictureCase{"###,###", 16777216, kS, "%16,777,216"},
                      PictureCase{"###,###", 999999999, kD, "%999,999,999"},
                      PictureCase{"###,###", 1234567890, kD, "% 123457D+04"},
                      PictureCase{"###,###,###,###", 0, kD, "              0"},
                      PictureCase{"###,###,###,###", 1234567, kD, "      1,234,567"},
                      PictureCase{"###,###,###,###", 16777220, kD, "     16,777,220"},
                      PictureCase{"###,###,###,###", 999999999999, kD, "999,999,999,999"},
                      PictureCase{"###,###,###,###", 1000000000000, kD, "%1,000,000,000,000"},
                      PictureCase{"###,###,###,###", 1e16, kD, "% 10000000000000D+03"},
                      PictureCase{"###,###.##", 0, kS, "      0.00"},
                      PictureCase{"###,###.##", 0.05, kS, "      0.05"},
                      PictureCase{"###,###.##", 0.125, kS, "      0.13"},
                      PictureCase{"###,###.##", 12.345678, kS, "     12.35"},
                      PictureCase{"###,###.##", 1234.5, kS, "  1,234.50"},
                      PictureCase{"###,###.##", -1234.5, kS, " -1,234.50"},
                      PictureCase{"###,###.##", -86000.5, kS, "-86,000.50"}));

// Rounding carries, the edges of the "%" forms, negative values and fractions
// that round away or to nothing.
INSTANTIATE_TEST_SUITE_P(
    Edges, PictureFormatTable,
    ::testing::Values(PictureCase{"##", 99.5, kS, "%100"}, PictureCase{"##", 9.5, kS, "10"},
                      PictureCase{"##", -0.4, kS, "-0"}, PictureCase{"##", 65535, kI, "%65535"},
                      PictureCase{"##", 123456, kI, "%123456"},
                      PictureCase{"##", 1234567, kI, "% 1E+06"},
                      PictureCase{"##", -1234567, kI, "%-1E+06"},
                      PictureCase{"###,###", 999999.5, kD, "%1,000,000"},
                      PictureCase{"###,###", -99999, kD, "-99,999"},
                      PictureCase{"###,###", -999999, kD, "%-999,999"},
                      PictureCase{"###,###", 9999999999.0, kD, "% 100000D+05"},
                      PictureCase{"###,###", -1234567890, kD, "%-123457D+04"},
                      PictureCase{"###,###", 1e38, kS, "% 100000E+33"},
                      PictureCase{"###,###", 1e200, kD, "% 100000D+195"},
                      PictureCase{"###,###.##", 0.004, kS, "      0.00"},
                      PictureCase{"###,###.##", 0.005, kD, "      0.01"},
                      PictureCase{"###,###.##", 0.0001, kD, "      0.00"},
                      PictureCase{"###,###.##", 999999.995, kD, "%1,000,000.00"},
                      PictureCase{"###,###.##", 123456789, kD, "%123,456,789.00"},
                      PictureCase{"###,###.##", 1234567890, kD, "% 123456.79D+04"},
                      PictureCase{"###,###.##", -12.5, kI, "    -12.00"},
                      PictureCase{"###,###,###,###", 1234567890123, kD, "%1,234,567,890,123"},
                      PictureCase{"###,###,###,###", 12345678901234567.0, kD,
                                  "% 12345678901235D+03"}));

TEST(PictureFormat, SingleIsLaidOutFromItsSixteenDigitFormNotItsText) {
  // 16,777,217 is the single 16,777,216: the picture shows all its digits, while
  // its number text keeps seven, which read back give 16,777,220.
  const double single = ToSingle(16777217);
  // A whole value below 1e16 is laid out from its exact digits; its 10 characters in 7 positions
  // bring the "%".
  EXPECT_EQ(PictureFormat("###,###", single, kS), "%16,777,216");
  const std::string text = NumberToText(16777217, kS);
  EXPECT_EQ(text, " 1.677722E+07");
  EXPECT_EQ(PictureFormat("###,###,###,###", TextToNumber(text), kD), "     16,777,220");
}

TEST(PictureFormat, CountsFromTenMillionKeepSevenDigitsThroughText) {
  const struct {
    double count;
    const char* shown;
  } cases[] = {{12345678, "     12,345,680"},
               {10000000, "     10,000,000"},
               {9999999, "      9,999,999"},
               {16777217, "     16,777,220"}};
  for (const auto& c : cases) {
    const double back = TextToNumber(NumberToText(c.count, kS));
    EXPECT_EQ(PictureFormat("###,###,###,###", back, kD), c.shown) << c.count;
  }
}

TEST(PictureFormat, ValueTheKindCannotHoldIsAnOverflow) {
  try {
    PictureFormat("###,###", 1e39, kS);
    // Reached only when the call returns; without it, a missing throw would let the test pass.
    ADD_FAILURE() << "no failure";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), kOverflow);
  }
}

}  // namespace
}  // namespace podium
