#pragma once

#include <string_view>

namespace podium {

// Lines for the log of an unattended run: why a run failed, warnings, the summary
// of a good run. Each is one line on standard error in the form
// "podium: <text>", one per problem, so a SysOp reading a cron mail or a journal
// sees what failed and where. The screen is not changed by them.
class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  // Writes "podium: " + `text` + a line end. `text` holds no line end of its own.
  virtual void Line(std::string_view text) = 0;
  // The one line that sums up a good run: a Line, except where the run was
  // asked to be quiet about a good night (only failures and warnings are said).
  virtual void Summary(std::string_view text) { Line(text); }
};

}  // namespace podium
