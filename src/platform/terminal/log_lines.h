#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/diagnostics.h"

namespace podium {

// Diagnostics on a file descriptor (standard error), shared by both builds.
// Off a terminal each line is written at once. On a terminal a line written
// during the run would land in the middle of the screen and be drawn over, so
// the lines are held and written when this object goes, which the platform
// arranges to be after the last screen has been shown and the terminal given
// back: the SysOp then finds the warnings and the failure line below what the
// run left on the screen. The summary of a good run is left out there, since the
// screen has just said it. A descriptor that refuses the bytes loses them: a log
// that cannot be written must not change how the run ends.
class LogLines : public Diagnostics {
 public:
  // Writes to `fd`, holding the lines until the end when `isTerminal`; the
  // summary only off a terminal and unless `quiet`.
  LogLines(int fd, bool isTerminal, bool quiet = false)
      : fd_(fd), isTerminal_(isTerminal), quiet_(quiet) {}
  ~LogLines() override;
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  void Line(std::string_view text) override;
  void Summary(std::string_view text) override;

 private:
  int fd_;
  bool isTerminal_;
  bool quiet_;
  std::vector<std::string> held_;
};

}  // namespace podium
