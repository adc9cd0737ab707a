#pragma once

#include <array>
#include <string>

namespace podium {

// The most places a table shows: a larger top count in podium.cfg is cut to it.
inline constexpr double kMostPlaces = 50;

// The run's configuration, read once from podium.cfg (lines 1 to 24) and the BBS
// data file (the system name), and only read afterwards. Texts are kept exactly
// as the lines hold them: no trimming, no change of case.
struct Settings {
  std::string stats;                    // line 1
  std::string bbsName;                  // line 2, replaced by line 94 of the BBS data file
  std::string sysop;                    // line 3
  std::string firstAt;                  // line 4: a BBS colour code
  std::string secondAt;                 // line 5
  std::string thirdAt;                  // line 6: a BBS colour code
  std::string fourthAt;                 // line 7
  std::string fifthAt;                  // line 8: a BBS colour code
  std::array<std::string, 5> excluded;  // lines 9 to 13: "Exc 1" to "Exc 5"
  std::string users;                    // line 14: the PCBoard USERS file
  std::string head;                     // line 15: copied before the upload table
  std::string foot;                     // line 16: copied at the end of the bulletin
  std::string caller;                   // line 17: copied before the callers table
  std::string downHead;                 // line 18: copied before the download table
  std::string readHead;                 // line 19: copied before the messages table
  std::string bull;                     // line 20: the combined bulletin written by the run
  std::string dat;                      // line 21: the BBS's main data file
  std::string info;                     // line 22: the PCBoard USERS.INF file
  double slToExc = 0;                   // line 23, single precision: "SLtoEXC"
  double topCount = 10;  // line 24, single precision, above 0 and at most kMostPlaces
};

}  // namespace podium
