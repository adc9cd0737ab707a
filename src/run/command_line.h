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

}  // namespace podium
