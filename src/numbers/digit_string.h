#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace podium {

// A magnitude as decimal digits: the whole number digits[0..count) times ten to
// the power `exponent`. Produced without trailing zeros (except zero itself,
// which is the single digit "0" with exponent 0) and with a nonzero first digit.
struct DigitString {
  static constexpr int kCapacity = 20;  // every uint64 fits

  std::array<char, kCapacity> digits{};  // '0' to '9'
  int count = 0;
  int exponent = 0;

  // Digits before the decimal point, e + k; zero or negative below one.
  int PointPosition() const { return exponent + count; }
  bool IsZero() const { return count == 1 && digits[0] == '0'; }
};

// The digits of a whole number.
DigitString WholeDigits(std::uint64_t magnitude);

// How many decimal digits `whole` has: 1 for 0 to 9.
int WholeDigitCount(std::uint64_t whole);

// The decimal digits of `whole`, without leading zeros ("0" for zero), written
// from `out`, which must have room for 20; gives their count. The fast path of
// every whole number that the screens and bulletins show.
int PutWholeDigits(char* out, std::uint64_t whole);

// `whole` in digits with a comma between groups of three, as the messages of
// the log give counts and lengths: "1,251", "65,536", "0".
std::string GroupedWhole(std::uint64_t whole);

// The 16-digit form of a finite magnitude (>= 0): its exact binary value rounded
// to 16 significant digits. Whole magnitudes below 10^16 are exact in a double
// and take a fast digit loop; everything else goes through ScientificDigits.
DigitString SixteenDigitForm(double magnitude);

// The 16-digit form through the library's correctly rounded conversion, for any
// finite magnitude. SixteenDigitForm must agree with it everywhere.
DigitString ScientificDigits(double magnitude);

// Keeps the first `keep` (>= 0) digits. Only the first dropped digit decides:
// 5 or more raises the kept digits by one unit in their last place, a carry
// through nines giving a 1 one place higher; so halves go away from zero. With
// keep 0 the result is one unit just above the first digit, or zero.
void RoundDigits(DigitString& digits, int keep);

}  // namespace podium
