#include "platform/terminal/log_lines.h"

#include "platform/terminal/output.h"

namespace podium {

namespace {

// One write for the whole line, so lines of two processes sharing a log do not
// interleave within a line.
void WriteLine(int fd, std::string_view text) {
  std::string line = "podium: ";
  line.append(text).append("\n");
  static_cast<void>(WriteAll(fd, line));
}

}  // namespace

LogLines::~LogLines() {
  for (const std::string& text : held_) {
    WriteLine(fd_, text);
  }
}

void LogLines::Line(std::string_view text) {
  if (isTerminal_) {
    held_.emplace_back(text);
    return;
  }
  WriteLine(fd_, text);
}

void LogLines::Summary(std::string_view text) {
  if (!isTerminal_ && !quiet_) {
    WriteLine(fd_, text);
  }
}

}  // namespace podium
