#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace podium {

// What `podium --help` prints.
extern const std::string_view kUsageText;

// For "--help", "-h", "/?" (the usage text) and "--version" (the title banner):
// the text to print before exiting with status 0, without opening any file.
// Any other command line runs normally.
std::optional<std::string> InformationRequest(const std::vector<std::string>& arguments);

// The exit status of a command line that is refused: usage shown on standard error.
constexpr int kExitUsage = 2;

// True when a word looks like an option (starts with "--", or with "-" and a
// letter) and the command line is not one known option alone: such a run would
// otherwise go ahead and replace the bulletins on a mistyped "--dry-run". Every
// other tail (DEBUG, DOS-style words such as "/X" or "-5") runs as it always has.
bool IsRefusedCommandLine(const std::vector<std::string>& arguments);

// True for "--check" alone: check the configuration and every file, write nothing.
bool IsCheckRequest(const std::vector<std::string>& arguments);

}  // namespace podium
