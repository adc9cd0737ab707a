#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace podium {

// The three kinds of number that run through the program. Integer values are
// whole numbers held in 32 bits (the users file's unsigned 16-bit counters reach
// 65,535); single values are IEEE binary32 widened to double; double values are
// IEEE binary64.
enum class NumberKind { kInteger, kSingle, kDouble };

// Rounds a double to the nearest single, ties to even, and widens it back.
// Throws RunFailure 6 (overflow) for a value beyond the single range (one that
// would round to infinity) and for NaN or an infinity.
double ToSingle(double value);

// Sign character (blank or "-") followed by the magnitude: " 5", "-.25",
// " 1.677722E+07", " 1D+16". What rank tables store. The value is first held as
// its kind holds it: kSingle rounds to single precision, kInteger to a whole
// number (ties to even) that must fit in 32 bits. Throws RunFailure 6 (overflow)
// for a value its kind cannot hold, NaN and infinities included. Texts of up to
// 15 characters (every count and record number) allocate nothing.
std::string NumberToText(double value, NumberKind kind);

// NumberToText followed by one blank: how a number is shown on its own.
std::string PlainNumber(double value, NumberKind kind);

// NumberToText into `text`, reusing its storage: allocates nothing when `text`
// has room for 23 characters (the longest number text). Throws as NumberToText.
void AssignNumberText(std::string& text, double value, NumberKind kind);

// Below this magnitude a whole number of `kind` is held exactly and its number
// text is just its digits: every integer (one below -2^31 is no integer), a
// single below 10^7, a double below 10^16.
constexpr double ShownWholeLimit(NumberKind kind) {
  return kind == NumberKind::kInteger ? 2147483648.0 : kind == NumberKind::kSingle ? 1e7 : 1e16;
}

// Whether a magnitude (>= 0) is a whole number.
inline bool IsWholeMagnitude(double magnitude) { return std::trunc(magnitude) == magnitude; }

// Whether `value`, as it comes, is a whole number below ShownWholeLimit(kind) in
// magnitude: then holding it as its kind changes nothing and its number text is
// just its digits.
inline bool IsShownWhole(double value, NumberKind kind) {
  const double magnitude = std::fabs(value);
  return magnitude < ShownWholeLimit(kind) && IsWholeMagnitude(magnitude);
}

// NumberTextValue for what is not IsShownWhole: the value is held as its kind,
// written as number text and read back (without the text where it is whole).
double NumberTextValueThroughText(double value, NumberKind kind);

// What NumberToText(value, kind) reads back as: exactly
// TextToNumber(NumberToText(value, kind)), made without a string. A whole number
// whose text shows all its digits gives itself, -0 giving +0: the rank tables
// ask this of millions of counters. Throws as NumberToText does.
inline double NumberTextValue(double value, NumberKind kind) {
  return IsShownWhole(value, kind) ? value + 0.0 : NumberTextValueThroughText(value, kind);
}

// Reads number text back (leading blanks, radix forms "&H"/"&O"/"&", type marks,
// exponents "E"/"D"). Text without a number gives 0; a value too small for a
// double gives 0 too. Throws RunFailure 6 for a value beyond the double range or
// a radix number wider than 32 bits, and 13 for a type mark the number does not
// fit. Accepts any bytes; allocates nothing unless it throws.
double TextToNumber(std::string_view text);

// TextToNumber rounded to single precision (ToSingle): how the number settings
// of podium.cfg (SLtoEXC, the top count) are read and kept.
//
// Throws RunFailure 6 (overflow) when the value lies beyond the double range
// (as every number text does) and also when it lies beyond the single range,
// where the rounding would give infinity: a setting of 1E39 is as unusable as
// one of 1E400, so both end the run with the same code. Throws 13 for a type
// mark the number does not fit.
double TextToSingle(std::string_view text);

}  // namespace podium
