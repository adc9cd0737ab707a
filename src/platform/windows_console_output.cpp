/*
 * Switches a Windows console to control sequences and UTF-8 and puts it back afterwards, writes
 * bytes to a descriptor, and measures the visible window. The constructor records the old mode and
 * code page before changing either, since the destructor restores from those records. A resize
 * travels through one atomic flag, set by MarkConsoleResized and cleared by TakeResize.
 */
#include "platform/windows_console_output.h"

#include <io.h>

#include <algorithm>
#include <atomic>

#include "platform/terminal_output.h"
#include "platform/terminal_renderer.h"

namespace podium {

namespace {

std::atomic<bool> gResized{false};

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

}  // namespace

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         ::GetFileType(handle) == FILE_TYPE_CHAR && ::GetConsoleMode(handle, &mode) != 0;
}

ConsoleOutputMode::ConsoleOutputMode(HANDLE output) : output_(output) {
  if (!IsConsole(output_) || !::GetConsoleMode(output_, &savedMode_)) {
    return;
  }
  console_ = true;
  virtualTerminal_ = ::SetConsoleMode(output_, savedMode_ | ENABLE_PROCESSED_OUTPUT |
                                                   ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
  savedCodePage_ = ::GetConsoleOutputCP();
  utf8_ = savedCodePage_ == CP_UTF8 || ::SetConsoleOutputCP(CP_UTF8) != 0;
}

ConsoleOutputMode::~ConsoleOutputMode() {
  if (!console_) {
    return;
  }
  // A saved page of 0 means the query failed, so there is none to put back.
  if (savedCodePage_ != 0 && savedCodePage_ != CP_UTF8) {
    ::SetConsoleOutputCP(savedCodePage_);
  }
  ::SetConsoleMode(output_, savedMode_);
}

void MarkConsoleResized() { gResized = true; }

// Reading and clearing are one step, so a resize marked between them cannot be lost.
bool TakeResize() { return gResized.exchange(false); }

bool WriteAll(int fd, std::string_view bytes) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
    return false;
  }
  while (!bytes.empty()) {
    // At most 1 MiB a call, so the length fits a DWORD: 2,500,000 bytes go as 1,048,576, 1,048,576
    // and 402,848 when each call writes in full.
    const auto want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    DWORD written = 0;
    // Success with nothing written also ends the loop, which could otherwise repeat forever.
    if (!::WriteFile(handle, bytes.data(), want, &written, nullptr) || written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

TerminalSize QueryTerminalSize(int fd) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(HandleOf(fd), &info)) {
    return TerminalSize{};
  }
  // Both edges belong to the window: Top 0 and Bottom 24 make 25 rows.
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  if (rows <= 0 || columns <= 0) {
    return TerminalSize{};
  }
  return TerminalSize{rows, columns};
}

}  // namespace podium
