#include "run/all_nodes_down.h"

#include <string_view>

#include "numbers/ascii_case.h"

namespace podium {

namespace {

// Nine capitals. A SysOp setting whose first nine characters, upper-cased, are
// this name skips the all-nodes-down test: the way to try Podium on a BBS whose
// nodes are up (the README says so). It is no secret and grants nothing else.
constexpr std::string_view kDeveloperSysopName = "PODIUMDEV";

bool IsDeveloperSysop(std::string_view sysop) {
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

std::string BbsDownTest(FileSystem& files, const Settings& settings) {
  if (IsDeveloperSysop(settings.sysop)) {
    files.OpenRead(settings.users);
    return {};
  }
  return files.TestNoWriters(settings.users);
}

}  // namespace podium
