/*
 * Asks Windows for its memory status and returns the available physical bytes, or nothing on
 * failure.
 */
#include "platform/windows/memory_gauge.h"

#include <windows.h>

namespace podium {

std::optional<std::uint64_t> WindowsMemoryGauge::Measure() {
  MEMORYSTATUSEX status{};
  // The call fails unless the structure's size is set first.
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) {
    return std::nullopt;
  }
  return status.ullAvailPhys;
}

}  // namespace podium
