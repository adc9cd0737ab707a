#pragma once

#include <array>
#include <string>

namespace podium {

// The period tables a run is asked for and the history they count from.
struct PeriodOptions {
  // The combined bulletin of each period (week, month, year); empty when the
  // period is not asked. Its topic bulletins are the path with ".0" to ".3".
  std::array<std::string, 3> bulletins;
  // The file of counters the periods count from.
  std::string history = "podium.hist";

  // Whether any period is asked: a run asked none reads and writes no history.
  bool anyPeriod() const {
    return !bulletins[0].empty() || !bulletins[1].empty() || !bulletins[2].empty();
  }
};

}  // namespace podium
