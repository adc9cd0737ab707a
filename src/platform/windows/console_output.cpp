/*
 * Tells consoles from other handles, passes a resize from the keyboard to the renderer through one
 * atomic flag, and writes bytes out in full.
 */
#include "platform/windows/console_output.h"

#include <io.h>

#include <algorithm>
#include <atomic>

#include "platform/terminal/output.h"

namespace podium {

namespace {
std::atomic<bool> gResized{false};
}  // namespace

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  // The NUL device is a character device too; only GetConsoleMode rules it out.
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         ::GetFileType(handle) == FILE_TYPE_CHAR && ::GetConsoleMode(handle, &mode) != 0;
}

void MarkConsoleResized() { gResized = true; }

// Reads and clears in one step, so a resize marked meanwhile isn't lost.
bool TakeResize() { return gResized.exchange(false); }

bool WriteAll(int fd, std::string_view bytes) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
    return false;
  }
  while (!bytes.empty()) {
    const auto want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    DWORD written = 0;
    // Zero bytes written counts as failure, or the loop might never end.
    if (!::WriteFile(handle, bytes.data(), want, &written, nullptr) || written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace podium
