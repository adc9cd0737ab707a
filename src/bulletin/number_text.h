#pragma once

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
double ToSingle(double value);

// Sign character (blank or "-") followed by the magnitude: " 5", "-.25",
// " 1.677722E+07", " 1D+16". What rank tables store. For kSingle the value is
// first rounded to single precision.
std::string NumberToText(double value, NumberKind kind);

// NumberToText followed by one blank: how a number is shown on its own.
std::string PlainNumber(double value, NumberKind kind);

// Reads number text back (leading blanks, radix forms "&H"/"&O"/"&", type marks,
// exponents "E"/"D"). Text without a number gives 0. Throws RunFailure 6 for a
// value beyond the double range and 13 for a type mark the number does not fit.
double TextToNumber(std::string_view text);

}  // namespace podium
