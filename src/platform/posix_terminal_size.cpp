/*
 * Asks the terminal driver for a descriptor's window size; a failed call or a zero dimension gives
 * `TerminalSize{}`.
 */
#include <sys/ioctl.h>

#include "platform/terminal_renderer.h"

namespace podium {

TerminalSize QueryTerminalSize(int fd) {
  winsize window{};
  if (::ioctl(fd, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 || window.ws_col == 0) {
    return TerminalSize{};
  }
  return TerminalSize{window.ws_row, window.ws_col};
}

}  // namespace podium
