// A history kept by the previous format version (2) is read as it is, and
// written anew in the current one on the next night that writes the history,
// with every period it held. The fixture in tests/fixtures/history_v2 is a
// small bbsgen BBS with the history an earlier Podium wrote for it: its week
// counts from the run of 2026-12-30, its month and year from the run of
// 2027-01-01, and the BBS is as it was on 2027-01-02 after a day of calls.
// expected/ holds the week's, month's and year's topic files that earlier
// Podium wrote from them on 2027-01-02.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/batch_run.h"
#include "support/bbs_directory.h"
#include "support/period_bulletins.h"

namespace podium {
namespace {

namespace fs = std::filesystem;
using testing::BbsDirectory;

const fs::path kFixture = fs::path(PODIUM_SOURCE_DIR) / "tests" / "fixtures" / "history_v2";
const std::string kPeriods = "--week WEEK.BLT --month MONTH.BLT --year YEAR.BLT";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int VersionOf(const std::string& history) {
  return static_cast<unsigned char>(history.at(16)) | static_cast<unsigned char>(history.at(17))
                                                          << 8;
}

void ExpectTopicFiles(const BbsDirectory& bbs, const std::string& bulletin,
                      const std::string& when) {
  for (int topic = 0; topic <= 3; ++topic) {
    const std::string name = bulletin + "." + std::to_string(topic);
    EXPECT_EQ(bbs.Read(name), ReadFile(kFixture / "expected" / name)) << name << ", " << when;
  }
}

testing::BatchRun RunOn(const BbsDirectory& bbs, const std::string& library,
                        const std::string& day) {
  return testing::RunInBatch(bbs, "yes", kPeriods,
                             testing::FakedClockLauncher(library, day + " 23:50:00"));
}

TEST(ProgramHistoryUpgrade, VersionTwoHistoryIsReadThenRewrittenWithItsPeriodsIntact) {
  const std::string faketime = testing::FaketimeLibrary();
  if (faketime.empty()) GTEST_SKIP() << "libfaketime is not installed";
  BbsDirectory bbs;
  for (const fs::directory_entry& entry : fs::directory_iterator(kFixture)) {
    if (entry.is_regular_file()) {
      bbs.Write(entry.path().filename().string(), ReadFile(entry.path()));
    }
  }
  const std::string old = bbs.Read("podium.hist");
  ASSERT_EQ(VersionOf(old), 2);

  // A night inside all three periods: the old history is only read, and
  // gives the figures the earlier program gave.
  testing::BatchRun run = RunOn(bbs, faketime, "2027-01-02");
  ASSERT_EQ(run.status, 0) << run.log << run.errors;
  EXPECT_EQ(bbs.Read("podium.hist"), old);
  for (const std::string bulletin : {"WEEK.BLT", "MONTH.BLT", "YEAR.BLT"}) {
    ExpectTopicFiles(bbs, bulletin, "read from version 2");
  }

  // Monday: the week begins, so the history is written anew, in version 3,
  // the month's and year's snapshot carried over with their counters.
  run = RunOn(bbs, faketime, "2027-01-04");
  ASSERT_EQ(run.status, 0) << run.log << run.errors;
  const std::string upgraded = bbs.Read("podium.hist");
  ASSERT_GT(upgraded.size(), 64u);
  EXPECT_EQ(VersionOf(upgraded), 3);
  // Snapshot 1, the month's and the year's, came from version 2 and holds no
  // city checks; snapshot 2, tonight's, does.
  EXPECT_EQ(upgraded.at(22), 2);
  EXPECT_EQ(upgraded.at(23), 2);
  EXPECT_EQ(bbs.Read("WEEK.BLT.3"), "") << "the week's first night has callers";
  for (const std::string bulletin : {"MONTH.BLT", "YEAR.BLT"}) {
    ExpectTopicFiles(bbs, bulletin, "the night that upgraded the history");
  }

  // The next night reads version 3, the month and the year still from their
  // first run's counters.
  run = RunOn(bbs, faketime, "2027-01-05");
  ASSERT_EQ(run.status, 0) << run.log << run.errors;
  EXPECT_EQ(bbs.Read("podium.hist"), upgraded);
  for (const std::string bulletin : {"MONTH.BLT", "YEAR.BLT"}) {
    ExpectTopicFiles(bbs, bulletin, "read from the upgraded history");
  }
}

}  // namespace
}  // namespace podium
