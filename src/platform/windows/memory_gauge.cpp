#include "platform/windows/memory_gauge.h"

#include <windows.h>

namespace podium {

namespace {
constexpr std::chrono::milliseconds kRefreshInterval{250};
}  // namespace

std::uint64_t WindowsMemoryGauge::FreeBytes() {
  const auto now = std::chrono::steady_clock::now();
  if (measured_ && now - measuredAt_ < kRefreshInterval) {
    return freeBytes_;
  }
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  // A failed reading keeps the last figure (0 before the first): the gauge only
  // informs the SysOp and is no reason to stop the run.
  if (::GlobalMemoryStatusEx(&status)) {
    freeBytes_ = status.ullAvailPhys;
  }
  measured_ = true;
  measuredAt_ = now;
  return freeBytes_;
}

}  // namespace podium
