// What a run that does not finish leaves of the bulletins. Callers read them
// while the SysOp's batch goes on, so a run that fails, or that is killed at any
// moment, must leave each bulletin either as the earlier run wrote it or as a
// whole new one, never half written.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/file_bytes.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kBulletins = {"PODIUM.BLT", "podium.0", "podium.1", "podium.2",
                                             "podium.3"};
const std::vector<std::string> kTextFiles = {"READHEAD.TXT", "HEAD.TXT", "DOWNHEAD.TXT",
                                             "CALLER.TXT", "FOOT.TXT"};

using podium::testing::ReadBytes;
using podium::testing::WriteBytes;

// The combined bulletin without its third line, which holds the time of the run.
std::string WithoutHeadingLine(const std::string& bulletin) {
  std::size_t start = 0;
  for (int line = 1; line < 3 && start != std::string::npos; ++line) {
    start = bulletin.find("\r\n", start);
    start = start == std::string::npos ? start : start + 2;
  }
  const std::size_t end = start == std::string::npos ? start : bulletin.find("\r\n", start);
  if (end == std::string::npos) {
    return bulletin;
  }
  return bulletin.substr(0, start) + bulletin.substr(end + 2);
}

// A bulletin's bytes as two complete runs agree on them.
std::string Comparable(const std::string& name, const std::string& bytes) {
  return name == kBulletins.front() ? WithoutHeadingLine(bytes) : bytes;
}

class BulletinKillTest : public ::testing::Test {
 protected:
  BulletinKillTest() {
    std::random_device random;
    do {
      dir_ = fs::temp_directory_path() / ("podium-kill-" + std::to_string(random()));
    } while (!fs::create_directory(dir_));
  }
  ~BulletinKillTest() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  void Generate(const std::string& options) {
    ASSERT_EQ(Shell(std::string("'") + PODIUM_TOOLS_DIR + "/bbsgen' --dir '" + dir_.string() +
                    "' " + options + " >/dev/null"),
              0);
  }

  // Runs podium in the BBS directory, its console going to console.txt there;
  // `prefix` goes before the program (a `timeout` to kill it, for instance).
  // `yes` keeps a key pending, so the closing waits end at once.
  int RunPodium(const std::string& prefix = "") {
    return Shell("cd '" + dir_.string() + "' && yes | " + prefix + "'" + PODIUM_BINARY +
                 "' >console.txt 2>&1");
  }

  // Every file of the BBS directory but the console capture, with its bytes.
  std::map<std::string, std::string> Listing() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name != "console.txt" && !podium::testing::IsEmptyRunLock(entry.path())) {
        files[name] = ReadBytes(entry.path());
      }
    }
    return files;
  }

  void PlantOldBulletins() {
    for (const std::string& name : kBulletins) {
      WriteBytes(dir_ / name, OldVersion(name));
    }
  }

  static std::string OldVersion(const std::string& name) { return "old " + name + "\r\n"; }

  // Seconds from the start of a run until all five bulletins are in place (the
  // combined bulletin moves in last). The run is killed then, sparing its closing
  // wait; the new bulletins stay behind.
  double SecondsToBulletins() {
    PlantOldBulletins();
    const fs::path combined = dir_ / kBulletins.front();
    const auto oldSize = fs::file_size(combined);
    const auto start = std::chrono::steady_clock::now();
    Shell("cd '" + dir_.string() + "' && { '" + PODIUM_BINARY +
          "' </dev/null >console.txt 2>&1 & echo $! >podium.pid; }");
    const auto deadline = start + std::chrono::seconds(60);
    while (fs::file_size(combined) == oldSize && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    Shell("kill -KILL $(cat '" + (dir_ / "podium.pid").string() + "') 2>/dev/null");
    fs::remove(dir_ / "podium.pid");
    return took.count();
  }

  static int Shell(const std::string& command) { return std::system(command.c_str()); }

  fs::path dir_;
};

TEST_F(BulletinKillTest, FailingRunLeavesEarlierBulletinsAndNoTemporaryFile) {
  Generate("--users 60 --seed 5");
  PlantOldBulletins();
  fs::remove(dir_ / "FOOT.TXT");
  const std::map<std::string, std::string> before = Listing();

  RunPodium();
  EXPECT_NE(ReadBytes(dir_ / "console.txt").find("53 File NOT Found"), std::string::npos)
      << ReadBytes(dir_ / "console.txt");
  // Same files, same bytes: every bulletin as it was, no temporary file beside
  // them.
  EXPECT_EQ(Listing(), before);
}

// Kills the program (SIGKILL) at random moments of many runs over large header
// files, so that many kills land while the bulletins are being written. A killed
// process cannot remove its temporary files, so only the five targets are
// checked: each must be wholly the old version planted before the run or wholly
// the one a complete run writes. Each file moves into place by its own rename, so
// a kill between two renames may leave some new and some old; that is allowed.
// After each kill, the next normal run leaves all five new and removes every
// temporary or kept old file the killed run left.
TEST_F(BulletinKillTest, KilledRunsLeaveEachBulletinWhollyOldOrWhollyNew) {
  Generate("--users 500 --seed 9 --top 50");
  std::string big;
  for (int line = 0; line < 40000; ++line) {
    big += "@X0E" + std::to_string(line) + std::string(70, '\xB1') + "\r\n";
  }
  for (const std::string& name : kTextFiles) {
    WriteBytes(dir_ / name, name + "\r\n" + big);
  }

  // The first run also waits for the header files just written to reach the
  // disk; the second shows how long a run takes to its bulletins.
  SecondsToBulletins();
  const double toBulletins = SecondsToBulletins();
  std::map<std::string, std::string> complete;
  for (const std::string& name : kBulletins) {
    complete[name] = Comparable(name, ReadBytes(dir_ / name));
    ASSERT_GT(complete[name].size(), name == "podium.3" ? 0u : 1000u) << name;
  }

  std::mt19937 random(std::random_device{}());
  std::uniform_real_distribution<double> moment(0.001, std::max(0.002, 1.5 * toBulletins));
  int allOld = 0;
  int allNew = 0;
  int mixed = 0;
  int left = 0;  // kills that left temporary or kept old files behind
  constexpr int kRuns = 40;
  for (int run = 0; run < kRuns; ++run) {
    PlantOldBulletins();
    const double seconds = moment(random);
    RunPodium("timeout -s KILL " + std::to_string(seconds) + " ");
    int old = 0;
    for (const std::string& name : kBulletins) {
      const std::string bytes = ReadBytes(dir_ / name);
      const bool wasOld = bytes == OldVersion(name);
      const bool isNew = Comparable(name, bytes) == complete[name];
      EXPECT_TRUE(wasOld || isNew)
          << name << " torn by a kill after " << seconds << " s (" << bytes.size() << " bytes)";
      old += wasOld ? 1 : 0;
    }
    int leftBehind = 0;
    for (const auto& [name, bytes] : Listing()) {
      leftBehind += podium::testing::IsReplacementLeftover(name) ? 1 : 0;
    }
    left += leftBehind > 0 ? 1 : 0;

    EXPECT_EQ(RunPodium(), 0) << "the run after a kill at " << seconds << " s";
    for (const auto& [name, bytes] : Listing()) {
      EXPECT_FALSE(podium::testing::IsReplacementLeftover(name))
          << name << " left after the run that followed a kill at " << seconds << " s";
    }
    for (const std::string& name : kBulletins) {
      EXPECT_EQ(Comparable(name, ReadBytes(dir_ / name)), complete[name])
          << name << " not new after the run that followed a kill at " << seconds << " s";
    }
    allOld += old == static_cast<int>(kBulletins.size()) ? 1 : 0;
    allNew += old == 0 ? 1 : 0;
    mixed += old != 0 && old != static_cast<int>(kBulletins.size()) ? 1 : 0;
  }
  std::cout << "bulletins in place after " << toBulletins << " s; of " << kRuns << " killed runs "
            << allOld << " left all old, " << allNew << " all new, " << mixed << " some of each; "
            << left << " left temporary files, all removed by the next run\n";
}

}  // namespace
