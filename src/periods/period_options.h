#pragma once

#include <array>
#include <string>

namespace podium {

// The period tables a run is asked for and the history they count from.
struct PeriodOptions {
  // The combined bulletin of each period (week, month, year); empty when the
  // period is not asked. Its topic bulletins are the path with ".0" to ".3".
  std::array<std::string, 3> bulletins;
  // The same for the final tables of the period that ended last (--last-week
  // and so on); asking one makes the history follow its period.
  std::array<std::string, 3> lastBulletins;
  // The file of counters the periods count from.
  std::string history = "podium.hist";

  // Whether any period is asked: a run asked none reads and writes no history.
  bool anyPeriod() const {
    for (std::size_t p = 0; p < bulletins.size(); ++p) {
      if (asks(p)) return true;
    }
    return false;
  }
  // Whether the history follows period `p` (week, month, year).
  bool asks(std::size_t p) const { return !bulletins[p].empty() || !lastBulletins[p].empty(); }
};

}  // namespace podium
