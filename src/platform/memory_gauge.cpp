/*
 * Returns a stored figure, asking Measure again only once kRefreshInterval has passed.
 */
#include "platform/memory_gauge.h"

namespace podium {

std::uint64_t PacedMemoryGauge::FreeBytes() {
  const auto now = std::chrono::steady_clock::now();
  if (!measured_ || now - measuredAt_ >= kRefreshInterval) {
    if (const std::optional<std::uint64_t> measured = Measure()) {
      freeBytes_ = *measured;
    }
    // A failed reading also starts a new interval.
    measured_ = true;
    measuredAt_ = now;
  }
  return freeBytes_;
}

}  // namespace podium
