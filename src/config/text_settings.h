#pragma once

#include <array>

#include "config/settings.h"

namespace podium {

// The 22 text settings in the order of their lines in podium.cfg (lines 1 to
// 22), which is also the order of the diagnostic dump. Works on a Settings or a
// const Settings and gives pointers of the same constness.
template <typename SettingsRecord>
auto TextSettings(SettingsRecord& s) {
  return std::array{&s.stats,       &s.bbsName,     &s.sysop,       &s.firstAt,     &s.secondAt,
                    &s.thirdAt,     &s.fourthAt,    &s.fifthAt,     &s.excluded[0], &s.excluded[1],
                    &s.excluded[2], &s.excluded[3], &s.excluded[4], &s.users,       &s.head,
                    &s.foot,        &s.caller,      &s.downHead,    &s.readHead,    &s.bull,
                    &s.dat,         &s.info};
}

}  // namespace podium
