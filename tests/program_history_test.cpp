// What the README promises of the history file for a run without --week,
// --month or --year: it reads and writes none. A podium.hist in the working
// directory, whatever it holds, is left alone and changes nothing of the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/batch_run.h"
#include "support/bbs_directory.h"

namespace podium {
namespace {

using testing::BbsDirectory;
using testing::RunInBatch;

TEST(ProgramHistory, RunWritesNoHistoryAndLeavesOneItFindsAlone) {
  BbsDirectory fresh;
  const std::vector<std::string> before = fresh.AllEntries();
  ASSERT_EQ(RunInBatch(fresh, "yes").status, 0);
  std::vector<std::string> expected = before;
  for (const std::string& bulletin : testing::kBulletins) expected.push_back(bulletin);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(fresh.AllEntries(), expected);

  // A history file that is no history at all: a run that read it would fail.
  BbsDirectory withHistory;
  withHistory.Write("podium.hist", "not a history file\r\n");
  const testing::FileStates history = withHistory.States({"podium.hist"});
  const testing::BatchRun run = RunInBatch(withHistory, "yes");
  EXPECT_EQ(run.status, 0) << run.log;
  testing::ExpectUnchanged(history, withHistory.States({"podium.hist"}));
  for (const std::string& bulletin : testing::kBulletins) {
    EXPECT_EQ(withHistory.Read(bulletin).size(), fresh.Read(bulletin).size()) << bulletin;
  }
}

}  // namespace
}  // namespace podium
