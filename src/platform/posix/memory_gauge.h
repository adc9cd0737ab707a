#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/memory_gauge.h"

namespace podium {

// The memory the kernel says new work could still get without swapping
// (MemAvailable of /proc/meminfo), or, where that is missing, the free physical
// pages. Asked per record, it reads the system at most four times a second and
// never allocates.
class PosixMemoryGauge : public MemoryGauge {
 public:
  std::uint64_t FreeBytes() override;

 private:
  std::uint64_t freeBytes_ = 0;
  bool measured_ = false;
  std::chrono::steady_clock::time_point measuredAt_{};
};

// The MemAvailable figure of a /proc/meminfo text, in bytes; nothing when the
// text has no such line or its number is unreadable.
std::optional<std::uint64_t> ParseMemAvailable(std::string_view meminfo);

}  // namespace podium
