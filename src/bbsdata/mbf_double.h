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
//
// The 55 stored bits with the leading 1 they leave out make a 56-bit integer;
// converting it to double rounds it to 53 bits to nearest with halves to even,
// carry into the next power of two included, which is the rounding wanted. The
// scaling by 2^(E - 129 - 55) that follows is exact: every result is a normal
// double. It relies on the default rounding mode, which this program never
// changes. The power of two is built from its bits, with a mask for E = 0:
// against a test for E = 0 and std::ldexp, this saves 8.9% of a whole run's
// wall time over bench/end_to_end.sh's random BBS and 6.2% over its ascending
// one (1,000,000 + 1,000,000 records, top count 50; medians of 15 interleaved
// pairs of whole runs: `bench/pairs.sh LDEXP_PODIUM PODIUM BBS 15`).
inline double MbfToDouble(const MbfDouble& bytes) {
  std::uint64_t bits = 0;  // byte 0 lowest
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&bits, bytes.data(), bytes.size());
  } else {
    for (std::size_t i = bytes.size(); i-- > 0;) {
      bits = bits << 8 | bytes[i];
    }
  }
  constexpr std::uint64_t kSignBit = std::uint64_t{1} << 55;
  const std::uint64_t exponent = bits >> 56;
  const auto significand = static_cast<std::int64_t>((bits & (kSignBit - 1)) | kSignBit);
  // The power of two 2^(E - 184) with the value's sign: E - 184 = (E + 839) - 1023.
  // A mask rather than a condition, which compilers turn into a branch, makes it
  // +0.0 for E = 0: zero totals are common and scattered, and give +0.0.
  const std::uint64_t nonZero = 0 - static_cast<std::uint64_t>(exponent != 0);
  const std::uint64_t scale = ((bits & kSignBit) << 8 | (exponent + 839) << 52) & nonZero;
  return static_cast<double>(significand) * std::bit_cast<double>(scale);
}

// The exact encoding of `value`: every double of magnitude 2^-128 up to below
// 2^127 has one, and MbfToDouble gives it back unchanged. Zero, and magnitudes
// below 2^-128, encode as zero. Throws RunFailure 6 (overflow) for magnitudes of
// 2^127 and above, infinities and NaN.
MbfDouble DoubleToMbf(double value);

}  // namespace podium
