#pragma once

#include <string_view>

namespace podium {

// Shown on the progress screens and written into the combined bulletin.
constexpr std::string_view kTitleBanner = "Podium Version 3.0 (The Podium Developers)";

}  // namespace podium
