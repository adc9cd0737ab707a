#include "numbers/number_kind.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/run_failure.h"

namespace podium {

namespace {

// Doubles from the largest single up to (not including) this round to the
// largest single; from here on they round to infinity: 2^128 - 2^103, half a
// unit in the last place above the largest single, which rounds up on the tie.
constexpr double kSingleOverflow = 340282356779733661637539395458142568448.0;

constexpr double kIntegerLow = std::numeric_limits<std::int32_t>::min();
constexpr double kIntegerHigh = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void Overflow(double value) {
  throw RunFailure(kOverflow, "number beyond its kind: " + std::to_string(value));
}

}  // namespace

double ToSingle(double value) {
  if (!(std::fabs(value) < kSingleOverflow)) {
    Overflow(value);
  }
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (std::fabs(value) > kLargest) {
    return std::copysign(kLargest, value);
  }
  return static_cast<double>(static_cast<float>(value));
}

double ValueOfKind(double value, NumberKind kind) {
  switch (kind) {
    case NumberKind::kInteger: {
      // Counters come whole: they need no rounding, which is a library call.
      if (std::fabs(value) <= kIntegerHigh &&
          static_cast<double>(static_cast<std::int64_t>(value)) == value) {
        return value;
      }
      const double whole = std::nearbyint(value);
      if (!(whole >= kIntegerLow && whole <= kIntegerHigh)) {
        Overflow(value);
      }
      return whole;
    }
    case NumberKind::kSingle:
      return ToSingle(value);
    case NumberKind::kDouble:
      break;
  }
  if (!std::isfinite(value)) {
    Overflow(value);
  }
  return value;
}

}  // namespace podium
