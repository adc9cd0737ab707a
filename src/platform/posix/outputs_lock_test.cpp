#include "platform/posix/outputs_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/posix/testing/test_support.h"
#include "platform/replacement_names.h"
#include "platform/run_failure.h"

namespace podium {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The lock's failure detail, or "" when it was taken (and is let go at once).
std::string TryLock(const std::string& path) {
  try {
    LockOutputsBeside(path, "Bull (podium.cfg line 20)");
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), kPathFileAccess) << failure.what();
    return failure.what();
  }
  return "";
}

bool HeldByAnotherRun(const std::string& detail) {
  return detail.ends_with(": another run is publishing these bulletins");
}

class OutputsLockTest : public ::testing::Test {
 protected:
  testing::ScratchDirectory dir;
};

// One holder at a time, whatever path leads to the bulletin; the empty lock
// file stays when the lock goes, and the bulletin is not touched.
TEST_F(OutputsLockTest, OneHolderAtATimeAndTheLockFileStaysEmptyAfterIt) {
  const std::string bull = dir.Write("PODIUM.BLT", "last night's\r\n");
  fs::create_directory(dir / "sub");
  fs::create_symlink(dir.path(), dir / "sub/link");
  {
    const auto held = LockOutputsBeside(bull, "");
    for (const std::string& other :
         {bull, dir / "sub/../PODIUM.BLT", dir / "sub/link/PODIUM.BLT"}) {
      EXPECT_TRUE(HeldByAnotherRun(TryLock(other))) << other;
    }
    // Another bulletin beside it has a lock of its own.
    EXPECT_EQ(TryLock(dir / "OTHER.BLT"), "");
  }
  EXPECT_EQ(TryLock(bull), "");
  EXPECT_TRUE(fs::is_regular_file(dir / ".PODIUM.BLT.podium-lock"));
  EXPECT_EQ(fs::file_size(dir / ".PODIUM.BLT.podium-lock"), 0u);
  EXPECT_EQ(testing::ReadWholeFile(bull), "last night's\r\n");
}

// The lock goes with its process, however it ends: a run killed while it holds
// it leaves none behind, so no stale lock ever keeps the next night out.
TEST_F(OutputsLockTest, ALockHeldByAnotherProcessGoesWhenThatProcessIsKilled) {
  const std::string bull = dir / "PODIUM.BLT";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    try {
      const auto held = LockOutputsBeside(bull, "");
      (void)!::write(ready[1], "L", 1);
      ::pause();
    } catch (...) {
    }
    ::_exit(1);
  }
  ::close(ready[1]);
  char got = 0;
  ASSERT_EQ(::read(ready[0], &got, 1), 1);
  ::close(ready[0]);
  EXPECT_TRUE(HeldByAnotherRun(TryLock(bull)));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(TryLock(bull), "");
}

// A lock file that is a link, a FIFO or a directory is refused (75), and the
// FIFO does not block the run; a long bulletin name still gives a lock name
// that fits.
TEST_F(OutputsLockTest, ALockFileThatIsNoRegularFileIsRefusedAndLongNamesFit) {
  fs::create_symlink(dir / "elsewhere", dir / ".LINKED.podium-lock");
  ASSERT_EQ(::mkfifo((dir / ".FIFO.podium-lock").c_str(), 0644), 0);
  fs::create_directory(dir / ".DIR.podium-lock");
  for (const char* bull : {"LINKED", "FIFO", "DIR"}) {
    const std::string detail = TryLock(dir / bull);
    EXPECT_NE(detail, "") << bull;
    EXPECT_FALSE(HeldByAnotherRun(detail)) << detail;
  }
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));

  const std::string longName(250, 'B');
  EXPECT_EQ(TryLock(dir / longName), "");
  EXPECT_TRUE(fs::exists(dir / replacement_names::LockName(longName)));
}

}  // namespace
}  // namespace podium
