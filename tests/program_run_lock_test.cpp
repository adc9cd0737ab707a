// One run at a time on the same bulletins, and each run's files its own, through
// the real program: period bulletins of names so long that cutting them would
// make NAME and NAME.0 meet; a second run while one is publishing; runs of other
// bulletins beside a live one; two runs started together, again and again.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/batch_run.h"
#include "support/bbs_directory.h"
#include "support/file_bytes.h"
#include "support/period_bulletins.h"
#include "support/podium_process.h"

namespace podium {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::BatchRun;
using testing::BbsDirectory;
using testing::BbsOptions;
using testing::kBulletins;
using testing::Podium;
using testing::RunInBatch;

constexpr int kBullLine = 20;
constexpr const char* kAnotherRun =
    "podium: 75 Path/File Access Error: Bull (podium.cfg line 20): PODIUM.BLT (in ";
constexpr const char* kAnotherRunEnd = "): another run is publishing these bulletins\n";

std::vector<std::string> Leftovers(const BbsDirectory& bbs) {
  std::vector<std::string> found;
  for (const std::string& name : bbs.FileNames()) {
    if (testing::IsReplacementLeftover(name)) {
      found.push_back(name);
    }
  }
  return found;
}

bool SaysAnotherRunIsPublishing(const std::string& errors) {
  return errors.starts_with(kAnotherRun) && errors.ends_with(kAnotherRunEnd) &&
         std::count(errors.begin(), errors.end(), '\n') == 1;
}

// The hour in a combined bulletin's heading line ("... At hh:mm On ..."), or -1.
int HeadingHour(const std::string& bulletin) {
  const std::size_t at = bulletin.find("Last Processed At ");
  return at == std::string::npos ? -1 : std::stoi(bulletin.substr(at + 18, 2));
}

// Period bulletins whose names take 190 to 250 bytes, so that with ".3" they
// still fit a name: every run ends 0 and publishes all of them, the first run
// and the next one, which keeps the old files aside while it replaces them.
TEST(ProgramRunLock, PeriodBulletinsOfLongNamesArePublishedWhole) {
  for (const std::size_t length : {190, 199, 200, 201, 210, 230, 250}) {
    SCOPED_TRACE(std::to_string(length) + "-byte names");
    const BbsDirectory bbs;
    const std::string week(length, 'W');
    const std::string month = std::string(length - 1, 'M') + "x";
    const std::string year = std::string(length - 4, 'Y') + ".BLT";
    const std::string arguments = "--week " + week + " --month " + month + " --year " + year;
    for (int night = 0; night < 2; ++night) {
      const BatchRun run = RunInBatch(bbs, "yes", arguments);
      ASSERT_EQ(run.status, 0) << run.errors;
      for (const std::string& name : {week, month, year}) {
        EXPECT_NE(bbs.Read(name).find("Callers Ranked This "), std::string::npos);
        // Nobody has called since the period began: empty places.
        for (const char* topic : {".0", ".1", ".2"}) {
          EXPECT_EQ(bbs.Read(name + topic).find("( 1)              0  (Slot Empty)"), 0u)
              << name.size() << topic;
        }
        EXPECT_TRUE(fs::is_regular_file(bbs.path() / (name + ".3")));
      }
      EXPECT_EQ(Leftovers(bbs), std::vector<std::string>{});
      EXPECT_TRUE(testing::IsEmptyRunLock(bbs.path() / ".PODIUM.BLT.podium-lock"));
    }
  }
}

// A run stopped while it writes its bulletins keeps them: a second run on the
// same bulletins ends at once with 75 and its line, writing nothing; a run of
// another combined bulletin, which writes the same topic files beside the live
// run's (and fails at its missing footer, publishing nothing), leaves the live
// run's files alone; and the stopped run, let go, publishes.
TEST(ProgramRunLock, ARunThatIsPublishingKeepsItsFilesAndKeepsASecondRunOut) {
  const BbsDirectory bbs;
  testing::WriteBigHeaders(bbs, 8 << 20);
  ASSERT_EQ(RunInBatch(bbs, "yes").status, 0);  // last night's bulletins
  const std::string config = bbs.Read("podium.cfg");
  const auto writingTopics = [&] {
    const std::vector<std::string> found = Leftovers(bbs);
    return std::any_of(found.begin(), found.end(),
                       [](const std::string& name) { return name.starts_with(".podium.0."); });
  };
  // Caught between its first topic file and publishing; a run that got past
  // that before it was stopped is let go, and another one started.
  std::optional<Podium> live;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int keys = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    live.emplace(bbs.path(), keys, sink, sink);
    ::close(keys);
    ::close(sink);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!writingTopics() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(200us);
    }
    live->Signal(SIGSTOP);
    if (writingTopics()) {
      break;
    }
    live->Signal(SIGCONT);
    ASSERT_EQ(live->Wait(60s), 0);
    live.reset();
  }
  ASSERT_TRUE(live.has_value()) << "no run was caught writing its topic files";
  // Its files but the newest: the run may have been stopped between making
  // that one and marking it as its own, and a cleaner may then take it for a
  // dead run's (the run takes another name when it goes on). The files are made
  // in a fixed order: the combined bulletin's, then podium.0's to podium.3's.
  std::vector<std::string> liveFiles = Leftovers(bbs);
  for (const char* newest : {".podium.3.", ".podium.2.", ".podium.1.", ".podium.0."}) {
    const auto at = std::find_if(liveFiles.begin(), liveFiles.end(),
                                 [&](const std::string& name) { return name.starts_with(newest); });
    if (at != liveFiles.end()) {
      liveFiles.erase(at);
      break;
    }
  }
  const auto stillThere = [&] {
    const std::vector<std::string> now = Leftovers(bbs);
    return std::all_of(liveFiles.begin(), liveFiles.end(), [&](const std::string& name) {
      return std::find(now.begin(), now.end(), name) != now.end();
    });
  };
  const testing::FileStates published = bbs.States(kBulletins);

  const BatchRun second = RunInBatch(bbs, "yes");
  EXPECT_EQ(second.status, 75);
  EXPECT_TRUE(SaysAnotherRunIsPublishing(second.errors)) << second.errors;
  EXPECT_TRUE(stillThere());
  testing::ExpectUnchanged(published, bbs.States(kBulletins));

  bbs.SetConfigLine(kBullLine, "OTHER.BLT");
  bbs.SetConfigLine(16, "MISSING.TXT");  // Foot
  const BatchRun beside = RunInBatch(bbs, "yes");
  EXPECT_EQ(beside.status, 53) << beside.errors;
  EXPECT_NE(beside.errors.find("MISSING.TXT"), std::string::npos) << beside.errors;
  EXPECT_TRUE(stillThere());
  testing::ExpectUnchanged(published, bbs.States(kBulletins));
  bbs.Write("podium.cfg", config);

  live->Signal(SIGCONT);
  EXPECT_EQ(live->Wait(60s), 0);
  EXPECT_EQ(Leftovers(bbs), std::vector<std::string>{});
  EXPECT_NE(bbs.States({"PODIUM.BLT"}).at("PODIUM.BLT").modified,
            published.at("PODIUM.BLT").modified);
  EXPECT_FALSE(fs::exists(bbs.path() / "OTHER.BLT"));
}

// One run of a pair started together, with a clock of its own.
struct PairRun {
  std::optional<Podium> process;
  fs::path errors;
  int hour = 0;
};

// Two real runs started together, many times, each with its own clock an hour
// from the other's, on input that changes from pair to pair: each ends 0 or with
// 75 and its line, never anything else; whatever ended 0, every output is one
// run's, all new (the topic files are what a run alone makes of that input now,
// and the three combined bulletins carry one run's hour); nothing is left
// beside them.
TEST(ProgramRunLock, TwoRunsStartedTogetherNeverInterleave) {
  const std::string faketime = testing::FaketimeLibrary();
  if (faketime.empty()) {
    GTEST_SKIP() << "libfaketime is not installed (Debian package faketime): each run of a pair "
                    "needs a clock of its own";
  }
  BbsOptions options;
  options.users = 2000;
  const BbsDirectory bbs(options);
  const std::string periods = "--week=WEEK.BLT --month=MONTH.BLT";
  const std::vector<std::string> combined = {"PODIUM.BLT", "WEEK.BLT", "MONTH.BLT"};
  std::vector<std::string> topics = {"podium.0", "podium.1", "podium.2", "podium.3"};
  for (const std::string name : {"WEEK.BLT", "MONTH.BLT"}) {
    for (const char* topic : {".0", ".1", ".2", ".3"}) {
      topics.push_back(name + topic);
    }
  }
  // A sanitized build is told not to mind the preloaded library.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanOptions =
      "ASAN_OPTIONS=" + (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "") +
      "verify_asan_link_order=0";
  int refused = 0;
  constexpr int kPairs = 20;
  for (int pair = 0; pair < kPairs; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    // New input: another user calls more than anyone, so every table moves.
    const std::string users = bbs.Read("USERS");
    std::string changed = users;
    const std::size_t record = static_cast<std::size_t>(pair % 2000) * 400;
    changed[record + 109] = static_cast<char>(0x10 + pair);  // the times-on counter's high byte
    bbs.Write("USERS", changed);

    PairRun runs[2];
    for (int i = 0; i < 2; ++i) {
      runs[i].hour = 1 + i;
      runs[i].errors = bbs.path().string() + ".errors" + std::to_string(i);
    }
    for (PairRun& run : runs) {
      const int keys = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
      const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
      const int errors = ::open(run.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      run.process.emplace(
          bbs.path(), keys, sink, errors,
          std::vector<std::string>{"env", "LD_PRELOAD=" + faketime,
                                   "FAKETIME=@2027-01-06 0" + std::to_string(run.hour) + ":00:00",
                                   "DONT_FAKE_MONOTONIC=1", asanOptions},
          std::vector<std::string>{"--week=WEEK.BLT", "--month=MONTH.BLT"});
      ::close(keys);
      ::close(sink);
      ::close(errors);
    }
    std::vector<int> published;
    for (PairRun& run : runs) {
      const std::optional<int> status = run.process->Wait(120s);
      const std::string errors = testing::ReadBytes(run.errors);
      fs::remove(run.errors);
      ASSERT_TRUE(status.has_value());
      if (*status == 0) {
        published.push_back(run.hour);
      } else {
        EXPECT_EQ(*status, 75) << errors;
        EXPECT_TRUE(SaysAnotherRunIsPublishing(errors)) << errors;
        ++refused;
      }
    }
    ASSERT_FALSE(published.empty()) << "neither run of the pair published";
    const int hour = HeadingHour(bbs.Read("PODIUM.BLT"));
    EXPECT_NE(std::find(published.begin(), published.end(), hour), published.end()) << hour;
    for (const std::string& name : combined) {
      EXPECT_EQ(HeadingHour(bbs.Read(name)), hour) << name;
    }
    EXPECT_EQ(Leftovers(bbs), std::vector<std::string>{});
    const testing::FileStates afterPair = bbs.States(topics);
    const BatchRun alone = RunInBatch(bbs, "yes", periods,
                                      testing::FakedClockLauncher(faketime, "2027-01-06 03:00:00"));
    ASSERT_EQ(alone.status, 0) << alone.errors;
    for (const std::string& name : topics) {
      EXPECT_EQ(bbs.Read(name), afterPair.at(name).bytes) << name << " was not this input's";
    }
  }
  // How often the lock kept the second run out shows in the log of the test.
  std::cout << refused << " of " << 2 * kPairs << " runs were kept out by the other\n";
}

}  // namespace
}  // namespace podium
