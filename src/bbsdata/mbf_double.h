#pragma once

#include <array>
#include <cstdint>

namespace podium {

// The 8-byte floating-point format in which the users file keeps byte totals:
// bytes 0 to 5 the low 48 bits of a 55-bit mantissa M, byte 6 the sign (bit 7)
// and the top 7 bits of M, byte 7 the biased exponent E. With E not 0 the value
// is (-1)^sign * (1 + M / 2^55) * 2^(E - 129); E = 0 is zero.
using MbfDouble = std::array<std::uint8_t, 8>;

// The value rounded to the nearest double, halves to even on the three mantissa
// bits a double cannot hold (a carry raises the exponent). E = 0 gives +0.0 for
// any other bytes. Every E of 1 to 255 lies in the double's normal range, so any
// 8 bytes convert without overflow or underflow.
double MbfToDouble(const MbfDouble& bytes);

// The exact encoding of `value`: every double of magnitude 2^-128 up to below
// 2^127 has one, and MbfToDouble gives it back unchanged. Zero, and magnitudes
// below 2^-128, encode as zero. Throws RunFailure 6 (overflow) for magnitudes of
// 2^127 and above, infinities and NaN.
MbfDouble DoubleToMbf(double value);

}  // namespace podium
