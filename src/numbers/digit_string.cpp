#include "numbers/digit_string.h"

#include <bit>
#include <charconv>
#include <cmath>

namespace podium {

namespace {

constexpr double kExactWholeLimit = 1e16;  // every whole double below is exact in 16 digits
constexpr int kFormDigits = 16;

// Each dropped zero raises the exponent, so the value stays: 1000 becomes 1 with exponent 3. The
// last digit is never dropped, which keeps zero as "0".
void TrimTrailingZeros(DigitString& s) {
  while (s.count > 1 && s.digits[s.count - 1] == '0') {
    --s.count;
    ++s.exponent;
  }
}

DigitString Zero() { return WholeDigits(0); }

constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000,
                                          100000000000000000,
                                          1000000000000000000,
                                          10000000000000000000u};

// "00" to "99": two digits per division.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

int WholeDigitCount(std::uint64_t whole) {
  // The count of digits from the count of bits: 1233 / 4096 is just above
  // log10(2), so this is the count or one more, which the power of ten decides.
  const int guess = (std::bit_width(whole | 1) * 1233) >> 12;
  // For both 999 and 1000 the guess is 3: 999 is below 10^3 and has 3 digits, 1000 is not and has
  // 4. Zero needs its own case, as the formula would give 0.
  return whole == 0 ? 1 : guess + 1 - (whole < kPowersOfTen[guess] ? 1 : 0);
}

int PutWholeDigits(char* out, std::uint64_t whole) {
  const int count = WholeDigitCount(whole);
  char* end = out + count;
  while (whole >= 100) {
    const std::uint64_t pair = whole % 100;
    whole /= 100;
    end -= 2;
    end[0] = kDigitPairs[2 * pair];
    end[1] = kDigitPairs[2 * pair + 1];
  }
  // One or two digits remain and end stands just past them: 12345 has 45 and 23 written and leaves
  // 1.
  if (whole >= 10) {
    end[-2] = kDigitPairs[2 * whole];
    end[-1] = kDigitPairs[2 * whole + 1];
  } else {
    end[-1] = static_cast<char>('0' + whole);
  }
  return count;
}

std::string GroupedWhole(std::uint64_t whole) {
  char digits[DigitString::kCapacity];
  const int count = PutWholeDigits(digits, whole);
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && (count - i) % 3 == 0) {
      text.push_back(',');
    }
    text.push_back(digits[i]);
  }
  return text;
}

DigitString WholeDigits(std::uint64_t magnitude) {
  DigitString s;
  s.count = PutWholeDigits(s.digits.data(), magnitude);
  TrimTrailingZeros(s);
  return s;
}

DigitString ScientificDigits(double magnitude) {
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
    // from_chars accepts a minus sign but no plus.
    if (*exponentStart == '+') {
      ++exponentStart;
    }
    std::from_chars(exponentStart, result.ptr, power);
  }
  // The power belongs to the first digit, the exponent to the last: 0.5 has power -1 and 16
  // digits, giving -16, which trimming 15 zeros brings back to -1.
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

void RoundDigits(DigitString& s, int keep) {
  if (keep >= s.count) {
    return;
  }
  const bool up = s.digits[keep] >= '5';
  // The dropped places move into the exponent: 1999 kept to 3 digits is 199 with exponent 1, the
  // carry makes it 200, and trimming leaves 2 with exponent 3.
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
