#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "numbers/number_text.h"
#include "platform/run_failure.h"

namespace podium {
namespace {

struct ReadCase {
  const char* text;
  double value;
};

class TextToNumberTable : public ::testing::TestWithParam<ReadCase> {};

// The comparison is exact, with no tolerance, so a result one bit away from the nearest double
// fails. It cannot tell -0 from 0, though: the row for "-0" pins the magnitude, not the sign.
TEST_P(TextToNumberTable, ReadsTheNumber) {
  EXPECT_EQ(TextToNumber(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(Examples, TextToNumberTable,
                         ::testing::Values(ReadCase{" 1.677722E+07", 16777220},
                                           ReadCase{" 1234567", 1234567}, ReadCase{"-5", -5},
                                           ReadCase{"2D3", 2000}, ReadCase{"12%", 12},
                                           ReadCase{" 1 2", 12}, ReadCase{"- 5", -5},
                                           ReadCase{"12E", 12}, ReadCase{"12abc", 12},
                                           ReadCase{"1,234", 1}, ReadCase{"1.5.3", 1.5},
                                           ReadCase{"", 0}, ReadCase{"   ", 0}, ReadCase{"abc", 0},
                                           ReadCase{".", 0}, ReadCase{"-", 0}, ReadCase{"&H1F", 31},
                                           ReadCase{"&HFF", 255}, ReadCase{"&HFFFF", -1},
                                           ReadCase{"&H8000", -32768}, ReadCase{"&H10000", 65536}));

INSTANTIATE_TEST_SUITE_P(
    Syntax, TextToNumberTable,
    ::testing::Values(
        ReadCase{"\t\n 42", 42}, ReadCase{"\r42", 42}, ReadCase{"4\r\n2", 42}, ReadCase{"+7", 7},
        ReadCase{".5", 0.5}, ReadCase{"-.25", -0.25}, ReadCase{"5.", 5}, ReadCase{"1e3", 1000},
        ReadCase{"1 E - 2", 0.01}, ReadCase{"2d+2", 200}, ReadCase{"12E+", 12},
        ReadCase{"12Ex", 12}, ReadCase{"E5", 0}, ReadCase{"0E999", 0}, ReadCase{"-0", 0},
        ReadCase{"00012.50", 12.5}, ReadCase{"0.000123", 0.000123}, ReadCase{"1E-400", 0},
        ReadCase{"1.7976931348623157E308", 1.7976931348623157e308},
        ReadCase{"4.9406564584124654D-324", 5e-324}, ReadCase{"1E-99999999999999999999", 0},
        // Only 18 significant digits count, cut rather than rounded; the rest only
        // place the point.
        ReadCase{"1234567890123456789", 1234567890123456780.0},
        ReadCase{"0.0000123456789012345678999", 0.0000123456789012345678},
        ReadCase{"9999999999999999999999", 9999999999999999990000.0}, ReadCase{"12#", 12},
        ReadCase{"1.5!", 1.5}, ReadCase{"1.5 #", 1.5}, ReadCase{"-32768%", -32768},
        ReadCase{"32767 %", 32767}, ReadCase{"70000&", 70000},
        ReadCase{"-2147483648&", -2147483648.0}, ReadCase{"%", 0}, ReadCase{".%", 0},
        ReadCase{"&h1f", 31}, ReadCase{"&O17", 15}, ReadCase{"&17", 15}, ReadCase{"&", 0},
        ReadCase{"&H", 0}, ReadCase{"&8", 0}, ReadCase{"& H1F", 0}, ReadCase{"  &H10", 16},
        ReadCase{"\r&H10", 0}, ReadCase{"-&H10", 0}, ReadCase{"&H1G", 1},
        ReadCase{"&HFFFFFFFF", -1}, ReadCase{"&H80000000", -2147483648.0},
        ReadCase{"&H7FFFFFFF", 2147483647}, ReadCase{"&37777777777", -1},
        ReadCase{"&H00000000FF", 255}, ReadCase{"&HFFFF%", -1}, ReadCase{"&H10000&", 65536},
        ReadCase{"&H1F #", 31}, ReadCase{"&H10000 %", 65536}));

TEST(TextToNumber, NumberBeyondTheDoubleRangeOverflows) {
  for (const char* text :
       {"1E400", "-1E400", "1.7976931348623159E308", "1D309", "99999999999999999999E290",
        "1E99999999999999999999", "&H100000000", "&777777777777"}) {
    try {
      TextToNumber(text);
      ADD_FAILURE() << "no failure for " << text;
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), kOverflow) << text;
    }
  }
}

TEST(TextToNumber, TypeMarkTheNumberDoesNotFitIsATypeMismatch) {
  for (const char* text :
       {"1.5%", "70000%", "-32769%", "1E2%", "2147483648&", "1.0&", "5 E1&", "&H10000%"}) {
    try {
      TextToNumber(text);
      ADD_FAILURE() << "no failure for " << text;
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), kTypeMismatch) << text;
    }
  }
}

TEST(TextToNumber, EveryLeadingByteReadsAsItsSyntaxSays) {
  // Lines of SysOp files reach here unchecked, so every byte before a number is
  // pinned: ignored, part of the number, a radix opener, or the end of it.
  for (int c = 0; c < 256; ++c) {
    // Where char is signed, codes from 128 up become negative here, so the expected value and the
    // message are worked out from c.
    const char byte = static_cast<char>(c);
    double expected = 0;
    if (byte >= '0' && byte <= '9') {
      // The digit becomes the hundreds of a three-digit number: '7' gives "712", so 7 * 100 + 12.
      expected = (c - '0') * 100 + 12;
    } else if (byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '+') {
      expected = 12;
    } else if (byte == '-') {
      expected = -12;
    } else if (byte == '.') {
      expected = 0.12;
    } else if (byte == '&') {
      // "&12" is 1 * 8 + 2.
      expected = 10;  // octal
    }
    // The string is built from a count and a byte, so byte 0 stays part of the text instead of
    // ending it.
    EXPECT_EQ(TextToNumber(std::string(1, byte) + "12"), expected) << "byte " << c;
  }
}

// The first text is 10^-100001, far too small for a double, so it gives 0. In the third, the 500
// sevens come after the digits that count and behind the point, so they change neither the value
// nor its scale.
TEST(TextToNumber, LongTextsKeepTheirPointPosition) {
  EXPECT_EQ(TextToNumber("." + std::string(100000, '0') + "1"), 0);
  EXPECT_EQ(TextToNumber("1" + std::string(300, '0')), 1e300);
  EXPECT_EQ(TextToNumber("1" + std::string(300, '0') + "." + std::string(500, '7')), 1e300);
  EXPECT_EQ(TextToNumber(std::string(1000, ' ') + "7"), 7);
}

TEST(ReadNumberPrefix, TellsWhereTheNumberEndsAndWhetherThereIsOne) {
  struct Case {
    const char* text;
    std::size_t length;
    bool anyDigit;
  };
  const Case cases[] = {
      {"100", 3, true},   {"1OO", 1, true},   {"  25  ", 6, true}, {"1 0 0", 5, true},
      {"12abc", 2, true}, {"1,234", 1, true}, {"1.5.3", 3, true},  {"2D3", 3, true},
      {"12%", 3, true},   {"12% x", 3, true}, {"12E", 3, true},    {"&H1F", 4, true},
      {"&H1Fz", 4, true}, {"&H1F%", 5, true}, {"-5", 2, true},     {"- 5 x", 4, true},
      {"", 0, false},     {"abc", 0, false},  {"   ", 3, false},   {"&H", 2, false},
      {"-", 1, false},    {".", 1, false},    {"%", 0, false},
  };
  for (const Case& c : cases) {
    const NumberPrefix prefix = ReadNumberPrefix(c.text);
    EXPECT_EQ(prefix.length, c.length) << '"' << c.text << '"';
    EXPECT_EQ(prefix.anyDigit, c.anyDigit) << '"' << c.text << '"';
  }
}

TEST(TextToSingle, RoundsTheNumberToSingle) {
  EXPECT_EQ(TextToSingle(" 20"), 20);
  EXPECT_EQ(TextToSingle(""), 0);
  // 2^24 + 1 lies halfway between two singles, and the tie goes to the even one.
  EXPECT_EQ(TextToSingle("16777217"), 16777216);
  // The expected value goes through a float literal to get the same single rounding before it is
  // widened.
  EXPECT_EQ(TextToSingle("-3.4E38"), static_cast<double>(-3.4e38f));
  // Just above the largest single, but still rounding down to it.
  EXPECT_EQ(TextToSingle("3.4028235E38"), std::numeric_limits<float>::max());
}

// 1D300 is a valid double and fails only at the rounding to single, while 1E400 already fails as a
// double. Callers see the same code for both.
TEST(TextToSingle, BeyondTheSingleRangeIsOverflow) {
  for (const char* text : {"1E39", "-1E39", "3.5E38", "1D300", "1E400"}) {
    try {
      TextToSingle(text);
      ADD_FAILURE() << text << " gave no failure";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), kOverflow) << text;
    }
  }
}

}  // namespace
}  // namespace podium
