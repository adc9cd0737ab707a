#pragma once

#include <string_view>

namespace podium {

// Shown on the progress screens and written into the combined bulletin.
constexpr std::string_view kTitleBanner = "Podium Version 3.0 (The Podium Developers)";

// Nine capitals. A SysOp setting whose first nine characters, upper-cased, are
// this name skips the all-nodes-down test: the way to try Podium on a BBS whose
// nodes are up (the README says so). It is no secret and grants nothing else.
constexpr std::string_view kDeveloperSysopName = "PODIUMDEV";

}  // namespace podium
