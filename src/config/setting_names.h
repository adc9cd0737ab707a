#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"

namespace podium {

// The podium.cfg lines of the settings a run opens.
inline constexpr int kUsersLine = 14;
inline constexpr int kBullLine = 20;
inline constexpr int kDatLine = 21;
inline constexpr int kInfoLine = 22;
inline constexpr int kTopCountLine = 24;

// A podium.cfg line as the run's diagnosis names it: its label and line number,
// "Users (podium.cfg line 14)"; line 24, which has no label, is the "top count".
// `line` is 1 to 24.
std::string SettingName(int line);

// The path settings (lines 14 to 22) whose path is the one a failure's detail
// begins with (the file layer starts its details with the path), named as
// SettingName does and joined by ", "; empty when none is. A path named by two
// settings names both, since both lines need mending; so does an empty path
// (`""` in the detail): every empty path setting is named.
std::string SettingsNamingPath(const Settings& settings, std::string_view detail);

// Whether a failure's detail begins with `path`, as the file layer's do
// ("USERS: ...", "USERS (in /bbs): ..."), the path quoted as MessagePath quotes
// it.
bool DetailBeginsWithPath(std::string_view detail, std::string_view path);

}  // namespace podium
