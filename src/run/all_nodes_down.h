#pragma once

#include <string>

#include "config/settings.h"
#include "platform/files.h"

namespace podium {

// Throws RunFailure(70) when a BBS node has the users file open for writing,
// since the run must not go on while a node is up; returns "" when the whole
// test was made, else why it was made only in part (for a warning). A SysOp name
// starting with the developer name opens the file without the test.
std::string BbsDownTest(FileSystem& files, const Settings& settings);

}  // namespace podium
