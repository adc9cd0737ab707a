#pragma once

#include <string_view>

namespace podium {

// The program's name and version: shown on the progress screens, written into
// the combined bulletin and given by --version, and by the tools for theirs.
constexpr std::string_view kTitleBanner = "Podium Version 3.0 (The Podium Developers)";

}  // namespace podium
