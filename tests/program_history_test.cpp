// What the README promises of the history file for a run without --week,
// --month or --year: it reads and writes none. A podium.hist in the working
// directory, whatever it holds, is left alone and changes nothing of the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

// The period options as the README gives them: both forms, the history where
// --history says, a first run of empty places, the history read on the next.
TEST(ProgramHistory, PeriodOptionsWriteTheirBulletinsAndTheHistoryTheyName) {
  BbsDirectory bbs;
  const testing::BatchRun first =
      RunInBatch(bbs, "yes", "--week week.blt --month=month.blt --history=kept.hist");
  ASSERT_EQ(first.status, 0) << first.errors;
  for (const char* name : {"week.blt", "week.blt.0", "week.blt.1", "week.blt.2", "week.blt.3",
                           "month.blt", "month.blt.3", "kept.hist"}) {
    EXPECT_TRUE(std::filesystem::exists(bbs.path() / name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(bbs.path() / "podium.hist"));
  EXPECT_EQ(bbs.Read("week.blt.3"), "");  // nobody has called this week yet
  EXPECT_NE(bbs.Read("month.blt").find("Callers Ranked This Month - Last Processed At"),
            std::string::npos);

  // The same night again: both periods count from the snapshot just taken, so
  // the history is only read.
  const testing::FileStates history = bbs.States({"kept.hist"});
  const testing::BatchRun second =
      RunInBatch(bbs, "yes", "--week=week.blt --month month.blt --history kept.hist");
  ASSERT_EQ(second.status, 0) << second.errors;
  testing::ExpectUnchanged(history, bbs.States({"kept.hist"}));

  // A damaged history stops the run before anything is published.
  bbs.Write("kept.hist", bbs.Read("kept.hist").substr(0, 70));
  const std::vector<std::string> before = bbs.AllEntries();
  const testing::FileStates all = bbs.AllStates();
  const testing::BatchRun damaged = RunInBatch(bbs, "yes", "--week week.blt --history kept.hist");
  EXPECT_EQ(damaged.status, 75);
  EXPECT_EQ(damaged.errors.rfind("podium: 75 Path/File Access Error: --history: kept.hist: ", 0),
            0u)
      << damaged.errors;
  EXPECT_EQ(bbs.AllEntries(), before);
  testing::ExpectUnchanged(all, bbs.AllStates());
}

TEST(ProgramHistory, APeriodOptionWithoutItsPathOrTwiceIsRefusedAndNamed) {
  BbsDirectory bbs;
  const std::vector<std::string> before = bbs.AllEntries();
  const std::pair<const char*, const char*> cases[] = {
      {"--week", "option '--week' needs a path"},
      {"--month=", "option '--month' needs a path"},
      {"--year a --year b", "option '--year' given twice"},
      {"--week --check", "option '--week' needs a path"},
  };
  for (const auto& [arguments, mistake] : cases) {
    const testing::BatchRun run = RunInBatch(bbs, "yes", arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_EQ(run.errors.rfind(std::string("podium: ") + mistake + "\n", 0), 0u)
        << arguments << ": " << run.errors;
  }
  EXPECT_EQ(bbs.AllEntries(), before);
}

}  // namespace
}  // namespace podium
