#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "periods/period_options.h"

namespace podium {

// A command line split into the period options ("--week PATH" or
// "--week=PATH", the same for "--month", "--year" and "--history") and the
// words left, which the rest of this header judges as before. `refused` when a
// period option lacks its path (the last word, an empty "=" form, or a next
// word that is itself an option) or comes twice.
struct CommandLine {
  PeriodOptions periods;
  std::vector<std::string> rest;
  bool refused = false;
};
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What `podium --help` prints.
extern const std::string_view kUsageText;

// For "--help", "-h", "/?" (the usage text) and "--version" (the title banner),
// alone or with period options: the text to print before exiting with status
// 0, without opening any file. Any other command line runs normally.
std::optional<std::string> InformationRequest(const std::vector<std::string>& arguments);

// The exit status of a command line that is refused: usage shown on standard error.
constexpr int kExitUsage = 2;

// True when a word looks like an option (starts with "--", or with "-" and a
// letter) and the command line, its period options aside, is not one known
// option alone, or when the period options are refused: such a run would
// otherwise go ahead and replace the bulletins on a mistyped "--dry-run". Every
// other tail (DEBUG, DOS-style words such as "/X" or "-5") runs as it always has.
bool IsRefusedCommandLine(const std::vector<std::string>& arguments);

// True for "--check", alone or with period options: check the configuration
// and every file (the history too when a period is asked), write nothing.
bool IsCheckRequest(const std::vector<std::string>& arguments);

}  // namespace podium
