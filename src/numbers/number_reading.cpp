// TextToNumber: how every number text, stored figure and configuration number is
// read back. Rank comparisons go through here, so it allocates nothing.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "numbers/ascii_case.h"
#include "numbers/number_text.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

constexpr int kSignificantDigits = 18;   // later mantissa digits only move the point
constexpr int kExponentCap = 100000;     // far beyond the double range either way
constexpr int kDecimalRangeLimit = 400;  // |powers| past this overflow or vanish
constexpr int kExactWholeDigits = 15;    // below 2^53, so every such whole number is exact
constexpr std::uint64_t kRadixPatternMax = 0xFFFFFFFFu;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Walks the text the way a number is read: blanks, tabs, line feeds and carriage
// returns vanish wherever they stand, and letters count as capitals.
class NumberCursor {
 public:
  NumberCursor(std::string_view text, std::size_t position) : text_(text), position_(position) {}

  char Peek() {
    while (position_ < text_.size() && IsIgnored(text_[position_])) {
      ++position_;
    }
    return position_ < text_.size() ? AsciiCapital(text_[position_]) : '\0';
  }
  // The very next character, nothing skipped (radix digits and their mark).
  char PeekDirect() const {
    return position_ < text_.size() ? AsciiCapital(text_[position_]) : '\0';
  }
  void Take() { ++position_; }
  std::size_t position() const { return position_; }

 private:
  static bool IsIgnored(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  std::string_view text_;
  std::size_t position_;
};

struct DecimalNumber {
  char digits[kSignificantDigits] = {};
  int digitCount = 0;           // significant digits kept
  std::int64_t pointShift = 0;  // power of ten of the last kept digit, before the exponent
  int exponent = 0;
  bool negative = false;
  bool anyDigit = false;
  bool hasPoint = false;
  bool hasExponent = false;
};

void ReadMantissa(NumberCursor& in, DecimalNumber& n) {
  for (char c = in.Peek();; c = in.Peek()) {
    if (c == '.' && !n.hasPoint) {
      n.hasPoint = true;
    } else if (IsDigit(c)) {
      n.anyDigit = true;
      const bool leadingZero = c == '0' && n.digitCount == 0;
      if (!leadingZero && n.digitCount < kSignificantDigits) {
        n.digits[n.digitCount++] = c;
        n.pointShift -= n.hasPoint ? 1 : 0;
      } else if (leadingZero) {
        n.pointShift -= n.hasPoint ? 1 : 0;
      } else {
        n.pointShift += n.hasPoint ? 0 : 1;
      }
    } else {
      return;
    }
    in.Take();
  }
}

void ReadExponent(NumberCursor& in, DecimalNumber& n) {
  const char letter = in.Peek();
  if (letter != 'E' && letter != 'D') {
    return;
  }
  in.Take();
  n.hasExponent = true;
  bool negative = false;
  if (const char c = in.Peek(); c == '+' || c == '-') {
    negative = c == '-';
    in.Take();
  }
  int magnitude = 0;
  for (char c = in.Peek(); IsDigit(c); c = in.Peek()) {
    magnitude = std::min(magnitude * 10 + (c - '0'), kExponentCap);
    in.Take();
  }
  n.exponent = negative ? -magnitude : magnitude;
}

// The correctly rounded double nearest the kept digits times their power of ten.
double ValueOf(const DecimalNumber& n) {
  if (n.digitCount == 0) {
    return 0;
  }
  const std::int64_t power = n.pointShift + n.exponent;
  const std::int64_t leadingPower = power + n.digitCount;
  if (power >= 0 && leadingPower <= kExactWholeDigits) {
    // Counts and byte totals: a whole number this short is exact in a double.
    std::uint64_t whole = 0;
    for (int i = 0; i < n.digitCount; ++i) {
      whole = whole * 10 + static_cast<std::uint64_t>(n.digits[i] - '0');
    }
    for (std::int64_t i = 0; i < power; ++i) {
      whole *= 10;
    }
    const double value = static_cast<double>(whole);
    return n.negative ? -value : value;
  }
  if (leadingPower > kDecimalRangeLimit) {
    throw RunFailure(kOverflow, "number beyond the double range");
  }
  if (leadingPower < -kDecimalRangeLimit) {
    return 0;
  }
  char text[kSignificantDigits + 8];
  char* end = std::copy(n.digits, n.digits + n.digitCount, text);
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text, static_cast<int>(power)).ptr;
  double value = 0;
  const auto result = std::from_chars(text, end, value);
  if (result.ec == std::errc::result_out_of_range) {
    if (leadingPower > 0) {
      throw RunFailure(kOverflow, "number beyond the double range");
    }
    return 0;  // too small for a double: it reads as nothing
  }
  return n.negative ? -value : value;
}

// How the number before a type mark was written: a point or an exponent makes
// it no integer, whatever its value.
enum class WrittenAs { kWholeDigits, kPointOrExponent };

// A "%" or "&" mark promises a 16-bit or 32-bit integer; "#" and "!" fit any number.
bool MarkFits(char mark, double value, WrittenAs written) {
  const bool wholeForm = written == WrittenAs::kWholeDigits;
  if (mark == '%') {
    return wholeForm && value >= std::numeric_limits<std::int16_t>::min() &&
           value <= std::numeric_limits<std::int16_t>::max();
  }
  return wholeForm && value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

void TakeTypeMark(char mark, double value, WrittenAs written) {
  if ((mark == '%' || mark == '&') && !MarkFits(mark, value, written)) {
    throw RunFailure(kTypeMismatch, std::string("number does not fit its type mark ") + mark);
  }
}

bool IsTypeMark(char c) { return c == '#' || c == '!' || c == '%' || c == '&'; }

double ReadDecimal(NumberCursor& in, bool& anyDigit) {
  DecimalNumber n;
  if (const char c = in.Peek(); c == '+' || c == '-') {
    n.negative = c == '-';
    in.Take();
  }
  ReadMantissa(in, n);
  ReadExponent(in, n);
  anyDigit = n.anyDigit;
  if (!n.anyDigit) {
    return 0;
  }
  const double value = ValueOf(n);
  if (const char mark = in.Peek(); IsTypeMark(mark)) {
    TakeTypeMark(
        mark, value,
        n.hasPoint || n.hasExponent ? WrittenAs::kPointOrExponent : WrittenAs::kWholeDigits);
  }
  return value == 0 ? 0 : value;
}

int RadixDigit(char c, int radix) {
  const int digit = IsDigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : radix;
  return digit < radix ? digit : -1;
}

// "&H1F", "&O17" or "&17": a 32-bit pattern; one whose upper half is clear is a
// 16-bit integer, so "&HFFFF" is -1 and "&H10000" is 65536.
double ReadRadix(NumberCursor& in, bool& anyDigit) {
  int radix = 8;
  if (in.PeekDirect() == 'H') {
    radix = 16;
    in.Take();
  } else if (in.PeekDirect() == 'O') {
    in.Take();
  }
  std::uint64_t pattern = 0;
  for (int digit = RadixDigit(in.PeekDirect(), radix); digit >= 0;
       digit = RadixDigit(in.PeekDirect(), radix)) {
    anyDigit = true;
    pattern = pattern * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    if (pattern > kRadixPatternMax) {
      throw RunFailure(kOverflow, "radix number wider than 32 bits");
    }
    in.Take();
  }
  const auto bits = static_cast<std::uint32_t>(pattern);
  const double value =
      (bits >> 16) == 0 ? static_cast<std::int16_t>(bits) : static_cast<std::int32_t>(bits);
  if (const char mark = in.PeekDirect(); IsTypeMark(mark)) {
    TakeTypeMark(mark, value, WrittenAs::kWholeDigits);
  }
  return value;
}

// Reads the number at the start of `text`, leaving `in` just past what it read
// (a type mark after it not taken).
double ReadNumber(std::string_view text, NumberCursor& in, bool& anyDigit, bool& radix) {
  std::size_t start = 0;
  while (start < text.size() &&
         (text[start] == ' ' || text[start] == '\t' || text[start] == '\n')) {
    ++start;
  }
  in = NumberCursor(text, start);
  radix = start < text.size() && text[start] == '&';
  if (radix) {
    in.Take();
    return ReadRadix(in, anyDigit);
  }
  return ReadDecimal(in, anyDigit);
}

}  // namespace

double TextToNumber(std::string_view text) {
  NumberCursor in(text, 0);
  bool anyDigit = false;
  bool radix = false;
  return ReadNumber(text, in, anyDigit, radix);
}

NumberPrefix ReadNumberPrefix(std::string_view text) {
  NumberCursor in(text, 0);
  NumberPrefix prefix;
  bool radix = false;
  ReadNumber(text, in, prefix.anyDigit, radix);
  if (prefix.anyDigit && IsTypeMark(radix ? in.PeekDirect() : in.Peek())) {
    in.Take();
  }
  prefix.length = in.position();
  return prefix;
}

// TextToNumber fails with 6 beyond the double range and ToSingle beyond the
// single range, where the rounding would give infinity.
double TextToSingle(std::string_view text) { return ToSingle(TextToNumber(text)); }

}  // namespace podium
