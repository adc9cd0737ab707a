#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace podium {

// A measure of the memory still free on the machine, shown on the progress screens.
class MemoryGauge {
 public:
  virtual ~MemoryGauge() = default;
  // Free bytes. Called for every record, so a real gauge refreshes its figure
  // now and then rather than asking the system each time.
  virtual std::uint64_t FreeBytes() = 0;
};

// What the real gauges share: the system is asked at most four times a second,
// and between times the last figure is the answer.
class PacedMemoryGauge : public MemoryGauge {
 public:
  static constexpr std::chrono::milliseconds kRefreshInterval{250};

  std::uint64_t FreeBytes() final;

 private:
  // The system's figure now; nothing when it cannot be read, which keeps the
  // last figure (0 before the first): the gauge only informs the SysOp and is
  // no reason to stop the run.
  virtual std::optional<std::uint64_t> Measure() = 0;

  std::uint64_t freeBytes_ = 0;
  bool measured_ = false;
  std::chrono::steady_clock::time_point measuredAt_{};
};

}  // namespace podium
