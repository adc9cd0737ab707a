#pragma once

#include <string>

#include "config/settings.h"
#include "platform/files.h"

namespace podium {

// The configuration file, read from the working directory.
inline constexpr const char* kConfigurationFile = "podium.cfg";

// Reads podium.cfg: lines 1 to 22 are the text settings, stored exactly as read;
// line 23 is SLtoEXC (TextToSingle of its text); line 24 is the top count, read
// as a number item. The rest of the file is ignored.
//
// The top count is made usable here: 0 or less (a line without a number
// included) becomes 10, more than 50 becomes 50; anything in between is kept,
// fractions too.
//
// Throws RunFailure: the open's codes (missing file 53, missing directory 76,
// held elsewhere 70, refused 75), 62 when the file ends before line 23 is read
// or holds nothing but blanks after it, and TextToSingle's codes for lines 23
// and 24. While a line is read and converted, `*subject` (when given) names it
// as SettingName does, so the ending can say which line a failure came from; it
// is left empty around the open, whose failure names the file itself.
Settings LoadSettings(FileSystem& files, std::string* subject = nullptr);

// Reads the first 96 lines of the BBS data file named by `settings.dat` and
// puts line 94, exactly as read, into `settings.bbsName`. Lines after the 96th
// are never read. Throws RunFailure: 52 for an empty DAT setting, the open's
// codes, and 62 for a file of fewer than 96 lines, whose detail names the path
// and the line the file ends before.
void LoadSystemName(FileSystem& files, Settings& settings);

}  // namespace podium
