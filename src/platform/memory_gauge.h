#pragma once

#include <cstdint>

namespace podium {

// A measure of the memory still free on the machine, shown on the progress screens.
class MemoryGauge {
 public:
  virtual ~MemoryGauge() = default;
  // Free bytes. Called for every record, so a real gauge refreshes its figure
  // now and then rather than asking the system each time.
  virtual std::uint64_t FreeBytes() = 0;
};

}  // namespace podium
