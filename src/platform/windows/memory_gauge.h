#pragma once

#include <chrono>
#include <cstdint>

#include "platform/memory_gauge.h"

namespace podium {

// The physical memory the system says is available to new work now (what it
// could hand out without paging), as the POSIX gauge shows MemAvailable. Asked
// per record, it asks the system at most four times a second.
class WindowsMemoryGauge : public MemoryGauge {
 public:
  std::uint64_t FreeBytes() override;

 private:
  std::uint64_t freeBytes_ = 0;
  bool measured_ = false;
  std::chrono::steady_clock::time_point measuredAt_{};
};

}  // namespace podium
