#include "run/run_outputs.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/run_failure.h"
#include "run/run_sequence.h"
#include "run/testing/run_test_bbs.h"

namespace podium {
namespace {

using namespace podium::testing;

// Memory files that note, at each tidying, whether the run lock was held.
class LockWatchingFiles : public MemoryFileSystem {
 public:
  void TidyDeadRunCopies(const std::string& path) override {
    tidiedUnderLock.push_back(!lockedOutputs.empty());
    MemoryFileSystem::TidyDeadRunCopies(path);
  }
  std::vector<bool> tidiedUnderLock;
};

class RunOutputsTest : public ::testing::Test {
 protected:
  RunOutputsTest() {
    InstallBbs(files, config, {{.name = "JOHN SMITH", .timesOn = 12}}, {{"JOHN SMITH", 5, 6}});
    platform.clock.Set(9, 5, 12);
    platform.clock.stepPerReading = 0.25;  // the closing waits run out
  }

  int Run(std::vector<std::string> arguments = {}) {
    Environment env{files,
                    platform.screen,
                    platform.keyboard,
                    platform.clock,
                    platform.speaker,
                    platform.memory,
                    platform.diagnostics,
                    std::move(arguments)};
    return podium::Run(env);
  }

  std::vector<std::string> Tidied() const {
    std::vector<std::string> paths;
    for (const auto& [path, count] : files.tidied) {
      paths.push_back(path);
    }
    return paths;
  }

  LockWatchingFiles files;
  TestPlatform platform;
  TestConfig config;
};

TEST_F(RunOutputsTest, TheListHoldsTheFiveThenEachPeriodsFiveThenTheHistory) {
  Settings settings;
  settings.bull = "BULLS/TOP.BLT";
  PeriodOptions periods;
  std::vector<std::string> paths;
  for (const NamedOutput& output : RunOutputs(settings, periods)) {
    paths.push_back(output.path);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"BULLS/TOP.BLT", "podium.0", "podium.1", "podium.2",
                                             "podium.3"}));
  EXPECT_EQ(RunOutputs(settings, periods).front().label, "Bull (podium.cfg line 20)");

  periods.bulletins[2] = "YEAR";
  periods.history = "h.hist";
  paths.clear();
  for (const NamedOutput& output : RunOutputs(settings, periods)) {
    paths.push_back(output.path);
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"BULLS/TOP.BLT", "podium.0", "podium.1", "podium.2",
                                             "podium.3", "YEAR", "YEAR.0", "YEAR.1", "YEAR.2",
                                             "YEAR.3", "h.hist"}));
}

// Every output is tidied, and only while the run holds its lock; the lock goes
// with the run. Without period options the history is no output and untouched.
TEST_F(RunOutputsTest, EveryOutputIsTidiedUnderTheRunLockWhichGoesWithTheRun) {
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Tidied(),
            (std::vector<std::string>{"BULLETIN", "podium.0", "podium.1", "podium.2", "podium.3"}));
  EXPECT_FALSE(files.files.contains("podium.hist"));
  EXPECT_TRUE(files.lockedOutputs.empty());

  files.tidied.clear();
  ASSERT_EQ(Run({"--week", "WEEK"}), 0);
  for (const char* path :
       {"BULLETIN", "podium.0", "podium.3", "WEEK", "WEEK.0", "WEEK.3", "podium.hist"}) {
    EXPECT_TRUE(files.tidied.contains(path)) << path;
  }
  ASSERT_FALSE(files.tidiedUnderLock.empty());
  EXPECT_TRUE(std::all_of(files.tidiedUnderLock.begin(), files.tidiedUnderLock.end(),
                          [](bool held) { return held; }));
  EXPECT_TRUE(files.lockedOutputs.empty());
}

// Another run holding the lock: this one ends with 75 and its line before its
// passes, and has written, tidied and opened for writing nothing, the history
// included.
TEST_F(RunOutputsTest, ARunWhileAnotherHoldsTheLockFailsBeforeItsPassesAndTouchesNothing) {
  files.lockedOutputs.insert(config.bull);
  const std::map<std::string, std::string> before = files.files;
  EXPECT_EQ(Run({"--week", "WEEK"}), kPathFileAccess);
  EXPECT_EQ(platform.diagnostics.lines,
            std::vector<std::string>{"75 Path/File Access Error: Bull (podium.cfg line 20): "
                                     "BULLETIN: another run is publishing these bulletins"});
  EXPECT_EQ(files.files, before);
  EXPECT_TRUE(files.commits.empty());
  EXPECT_TRUE(files.tidied.empty());
  for (const auto& open : files.opens) {
    EXPECT_NE(open.kind, MemoryFileSystem::OpenCall::kReplace) << open.path;
    EXPECT_NE(open.path, "podium.hist");
    EXPECT_NE(open.path, config.info) << "a pass began";
  }
  // The other run's lock is still its own.
  EXPECT_EQ(files.lockedOutputs, std::set<std::string>{config.bull});
}

}  // namespace
}  // namespace podium
