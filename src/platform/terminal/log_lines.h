#pragma once

#include <string_view>

#include "platform/diagnostics.h"

namespace podium {

// Diagnostics on a file descriptor (standard error), shared by both builds. When
// that is a terminal nothing is written: whoever sits at it reads the screen,
// which already says what happened, and `podium --check` gives the detail. A
// descriptor that refuses the bytes loses them: a log that cannot be written
// must not change how the run ends.
class LogLines : public Diagnostics {
 public:
  // Writes to `fd` unless `isTerminal`; the summary only unless `quiet`.
  LogLines(int fd, bool isTerminal, bool quiet = false)
      : fd_(fd), isTerminal_(isTerminal), quiet_(quiet) {}
  void Line(std::string_view text) override;
  void Summary(std::string_view text) override {
    if (!quiet_) {
      Line(text);
    }
  }

 private:
  int fd_;
  bool isTerminal_;
  bool quiet_;
};

}  // namespace podium
