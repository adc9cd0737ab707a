/*
 * Turns non-negative numbers into decimal digits with a power of ten, and rounds such digits. The
 * value is the digits read as a whole number times ten to the exponent, so 1200 is "12" with
 * exponent 2. Results are stripped of trailing zeros, which gives equal values the same form.
 */
#include "bulletin/digit_string.h"

#include <charconv>
#include <cmath>

namespace podium {

namespace {

constexpr double kExactWholeLimit = 1e16;  // every whole double below is exact in 16 digits
constexpr int kFormDigits = 16;

void TrimTrailingZeros(DigitString& s) {
  // One digit is always kept, so zero stays "0" with exponent 0.
  while (s.count > 1 && s.digits[s.count - 1] == '0') {
    --s.count;
    ++s.exponent;
  }
}

DigitString Zero() { return WholeDigits(0); }

}  // namespace

DigitString WholeDigits(std::uint64_t magnitude) {
  DigitString s;
  const char* end = std::to_chars(s.digits.data(), s.digits.data() + s.digits.size(), magnitude).ptr;
  s.count = static_cast<int>(end - s.digits.data());
  TrimTrailingZeros(s);
  return s;
}

DigitString ScientificDigits(double magnitude) {
  // Also catches -0, whose minus sign would otherwise be copied as a digit.
  if (magnitude == 0) {
    return Zero();
  }
  // "d.ddddddddddddddde+XX": the mantissa digits, then the power of the first.
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                    std::chars_format::scientific, kFormDigits - 1);
  const char* p = buffer;
  DigitString s;
  for (; p != result.ptr && *p != 'e'; ++p) {
    if (*p != '.') {
      s.digits[s.count++] = *p;
    }
  }
  int power = 0;
  if (p != result.ptr) {
    const char* exponentStart = p + 1;
    // std::from_chars does not accept a leading plus sign.
    if (*exponentStart == '+') {
      ++exponentStart;
    }
    std::from_chars(exponentStart, result.ptr, power);
  }
  // Moves the point from after the first digit to after the last: 0.25 has power -1 and 16 digits,
  // giving -16, and trimming 14 zeros leaves "25" with -2.
  s.exponent = power - (s.count - 1);
  TrimTrailingZeros(s);
  return s;
}

DigitString SixteenDigitForm(double magnitude) {
  if (magnitude < kExactWholeLimit && magnitude == std::floor(magnitude)) {
    return WholeDigits(static_cast<std::uint64_t>(magnitude));
  }
  return ScientificDigits(magnitude);
}

// Keeps the first `keep` digits, which must not be negative, rounding halves up. "1995" kept to 3
// carries through both nines to "200" with exponent 1, trimmed to "2" with exponent 3.
void RoundDigits(DigitString& s, int keep) {
  if (keep >= s.count) {
    return;
  }
  const bool up = s.digits[keep] >= '5';
  s.exponent += s.count - keep;
  s.count = keep;
  if (up) {
    int i = keep - 1;
    for (; i >= 0 && s.digits[i] == '9'; --i) {
      s.digits[i] = '0';
    }
    if (i >= 0) {
      ++s.digits[i];
    } else {
      // All nines (or nothing kept): a 1 one place above the kept digits.
      s.exponent += s.count;
      s.digits[0] = '1';
      s.count = 1;
    }
  } else if (keep == 0) {
    s = Zero();
    return;
  }
  TrimTrailingZeros(s);
}

}  // namespace podium
