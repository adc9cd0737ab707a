#pragma once

#include <cstdint>

#include "platform/memory_gauge.h"

namespace podium {

// The physical memory the system says is available to new work now (what it
// could hand out without paging), as the POSIX gauge shows MemAvailable.
class WindowsMemoryGauge : public PacedMemoryGauge {
 private:
  std::optional<std::uint64_t> Measure() override;
};

}  // namespace podium
