#include "platform/terminal/log_lines.h"

#include <string>

#include "platform/terminal/output.h"

namespace podium {

void LogLines::Line(std::string_view text) {
  if (isTerminal_) {
    return;
  }
  std::string line = "podium: ";
  line.append(text).append("\n");
  // One write for the whole line, so lines of two processes sharing a log do
  // not interleave within a line.
  static_cast<void>(WriteAll(fd_, line));
}

}  // namespace podium
