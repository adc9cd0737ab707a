#pragma once

#include <string>
#include <vector>

#include "config/settings.h"
#include "platform/files.h"

namespace podium {

// The configuration file, read from the working directory.
inline constexpr const char* kConfigurationFile = "podium.cfg";

// Reads podium.cfg: lines 1 to 22 are the text settings, stored exactly as read
// (line 2, the BBS name, is read past: LoadSystemName gives it); line 23 is
// SLtoEXC (TextToSingle of its text); line 24 is the top count, read as a number
// item. The rest of the file is ignored.
//
// The top count is made usable here: 0 or less (a line without a number
// included) becomes 10, more than 50 becomes 50; anything in between is kept,
// fractions too.
//
// `*warnings` (when given) gets a line for each number line whose value is not
// what it says: text after the number ("1OO" is read as 1), text with no number,
// and a top count that its rules changed (to 10, to 50, a fraction dropped from
// the places). The values are kept as read all the same.
//
// Throws RunFailure: the open's codes (missing file 53, missing directory 76,
// held elsewhere 70, refused 75), 62 when the file ends before line 23 is read
// or holds nothing but blanks after it, 75 for a line used that is longer than
// TextLineReader::kLongestUsedLine, and TextToSingle's codes for lines 23 and
// 24. While a line is read and converted, `*subject` (when given) names it as
// SettingName does, so the ending can say which line a failure came from; it is
// left empty around the open, whose failure names the file itself.
Settings LoadSettings(FileSystem& files, std::string* subject = nullptr,
                      std::vector<std::string>* warnings = nullptr);

// Reads the first 96 lines of the BBS data file named by `settings.dat` and
// puts line 94, exactly as read, into `settings.bbsName`. The other lines are
// read past, however long, and lines after the 96th are never read. Throws
// RunFailure: 52 for an empty DAT setting, the open's codes, 62 for a file of
// fewer than 96 lines, whose detail names the path and the line the file ends
// before, and 75 for a line 94 longer than TextLineReader::kLongestUsedLine.
void LoadSystemName(FileSystem& files, Settings& settings);

}  // namespace podium
