#include "bbsdata/mbf_double.h"

#include <bit>
#include <cmath>

#include "platform/run_failure.h"

namespace podium {

namespace {

// The two formats share the power of two: E - 129 = (E + 894) - 1023.
constexpr int kExponentShift = 894;
constexpr int kDroppedBits = 3;  // 55-bit mantissa onto a 52-bit fraction
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << 52) - 1;

}  // namespace

MbfDouble DoubleToMbf(double value) {
  MbfDouble bytes{};
  if (!std::isfinite(value)) {
    throw RunFailure(kOverflow, "no MBF encoding for a value that is not finite");
  }
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int ieeeExponent = static_cast<int>(bits >> 52 & 0x7FF);
  const int exponent = ieeeExponent - kExponentShift;
  if (exponent > 255) {
    throw RunFailure(kOverflow, "value beyond the MBF range");
  }
  if (exponent < 1) {  // zero, subnormals and magnitudes below 2^-128
    return bytes;
  }
  const std::uint64_t mantissa = (bits & kFractionMask) << kDroppedBits;
  for (std::size_t i = 0; i < 6; ++i) {
    bytes[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
  }
  const auto signBit = static_cast<std::uint8_t>(bits >> 63 != 0 ? 0x80 : 0);
  bytes[6] = static_cast<std::uint8_t>(signBit | (mantissa >> 48 & 0x7F));
  bytes[7] = static_cast<std::uint8_t>(exponent);
  return bytes;
}

}  // namespace podium
