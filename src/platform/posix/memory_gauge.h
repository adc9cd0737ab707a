#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/memory_gauge.h"

namespace podium {

// The memory the kernel says new work could still get without swapping
// (MemAvailable of /proc/meminfo), or, where that is missing, the free physical
// pages. It never allocates.
class PosixMemoryGauge : public PacedMemoryGauge {
 private:
  std::optional<std::uint64_t> Measure() override;
};

// The MemAvailable figure of a /proc/meminfo text, in bytes; nothing when the
// text has no such line or its number is unreadable.
std::optional<std::uint64_t> ParseMemAvailable(std::string_view meminfo);

}  // namespace podium
