#pragma once

#include <string>

#include "config/settings.h"
#include "platform/files.h"

namespace podium {

// Makes sure no BBS node has the users file open for writing before the run
// goes on: a node that is up fails the test with 70. A SysOp name starting with
// the developer name opens the file without the test. Returns "" when the whole
// test was made, else why it was made only in part (for a warning).
std::string BbsDownTest(FileSystem& files, const Settings& settings);

}  // namespace podium
