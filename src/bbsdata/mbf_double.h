#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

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
// Inline and without branches on the value: every users-file record holds two
// byte totals, random to the branch predictor.
inline double MbfToDouble(const MbfDouble& bytes) {
  std::uint64_t bits = 0;  // byte 0 lowest
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&bits, bytes.data(), bytes.size());
  } else {
    for (std::size_t i = bytes.size(); i-- > 0;) {
      bits = bits << 8 | bytes[i];
    }
  }
  const std::uint64_t exponent = bits >> 56;
  const std::uint64_t sign = (bits & std::uint64_t{1} << 55) << 8;
  const std::uint64_t kept = (bits & ((std::uint64_t{1} << 55) - 1)) >> 3;  // 52 of the 55 bits
  // Round half to even on the three dropped bits: the sum reaches 8 exactly when
  // they are above 100, or 100 with an odd kept fraction.
  const std::uint64_t roundUp = ((bits & 0x7) + (kept & 1) + 3) >> 3;
  // E - 129 = (E + 894) - 1023. Adding (not OR-ing) the rounded fraction lets a
  // carry out of its 52 bits raise the exponent by one, as it must.
  const std::uint64_t ieee = (sign | (exponent + 894) << 52) + kept + roundUp;
  // A mask rather than a condition, which compilers turn into a branch: zero
  // totals are common and scattered.
  const std::uint64_t nonZero = 0 - static_cast<std::uint64_t>(exponent != 0);
  return std::bit_cast<double>(ieee & nonZero);
}

// The exact encoding of `value`: every double of magnitude 2^-128 up to below
// 2^127 has one, and MbfToDouble gives it back unchanged. Zero, and magnitudes
// below 2^-128, encode as zero. Throws RunFailure 6 (overflow) for magnitudes of
// 2^127 and above, infinities and NaN.
MbfDouble DoubleToMbf(double value);

}  // namespace podium
