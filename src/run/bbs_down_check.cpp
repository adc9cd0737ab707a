/*
 * Tests that nobody has the users file open for writing, or only opens it for reading when the
 * SysOp setting starts with the developer name, in capitals or not.
 */
#include "run/bbs_down_check.h"

#include "numbers/ascii_case.h"
#include "run/title_banner.h"

namespace podium {

namespace {

bool IsDeveloperSysop(std::string_view sysop) {
  // Keeps the loop below from reading past a shorter name.
  if (sysop.size() < kDeveloperSysopName.size()) {
    return false;
  }
  for (std::size_t i = 0; i < kDeveloperSysopName.size(); ++i) {
    if (AsciiCapital(sysop[i]) != kDeveloperSysopName[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

void BbsDownTest(FileSystem& files, const Settings& settings) {
  if (IsDeveloperSysop(settings.sysop)) {
    files.OpenRead(settings.users);
    return;
  }
  files.TestNoWriters(settings.users);
}

}  // namespace podium
