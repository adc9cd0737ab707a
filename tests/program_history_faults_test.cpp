// A history file that cannot be used, given to the real program: the run ends
// with 75 (76 for a missing directory), says on standard error which file is
// wrong, and publishes nothing: every bulletin, all-time and period ones alike,
// and the history itself stay as they were, and no file is left behind. And a
// run killed at any moment of a night that rewrites the history: afterwards
// each file is whole, old or new, and the next run goes on from the history it
// finds.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/batch_run.h"
#include "support/bbs_directory.h"
#include "support/file_bytes.h"
#include "support/period_bulletins.h"

namespace podium {
namespace {

namespace fs = std::filesystem;
using testing::BatchRun;
using testing::BbsDirectory;
using testing::FileStates;
using testing::RunInBatch;

const std::string kPeriods = "--week WEEK.BLT --month MONTH.BLT";
const std::vector<std::string> kPeriodBulletins = {
    "WEEK.BLT",  "WEEK.BLT.0",  "WEEK.BLT.1",  "WEEK.BLT.2",  "WEEK.BLT.3",
    "MONTH.BLT", "MONTH.BLT.0", "MONTH.BLT.1", "MONTH.BLT.2", "MONTH.BLT.3"};

std::vector<std::string> EveryBulletin() {
  std::vector<std::string> names = testing::kBulletins;
  names.insert(names.end(), kPeriodBulletins.begin(), kPeriodBulletins.end());
  return names;
}

std::string Advance(const BbsDirectory& bbs, const std::string& day) {
  return testing::ShellQuoted(std::string(PODIUM_TOOLS_DIR) + "/bbsgen") + " --dir " +
         testing::ShellQuoted(bbs.path().string()) + " --advance-day " + day;
}

struct BadHistory {
  const char* what;
  // The history's bytes made from a good one podium wrote.
  std::string (*make)(const std::string& good);
  // What standard error says of it, where the case shows a particular check.
  const char* says = nullptr;
};

// The history with the bytes uploaded of the middle record of its USERS
// names section made not a number: a fault found only when the users pass
// reaches that record, on the thread that works out the period figures.
std::string NotANumberInTheUsersNames(const std::string& good) {
  const auto at = [&](std::size_t offset, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
      value = value << 8 | static_cast<unsigned char>(good[offset + static_cast<std::size_t>(i)]);
    }
    return value;
  };
  std::string bad = good;
  for (std::size_t section = 64; section + 16 <= good.size();) {
    const std::uint32_t count = at(section + 8, 4);
    const std::uint32_t length = at(section + 12, 2);
    if (good.compare(section, 4, "USRN") == 0 && count > 0) {
      const std::size_t bytesUploaded = section + 16 + count / 2 * length + 25 + 6;
      const std::string nan = {0, 0, 0, 0, 0, 0, '\xf8', '\x7f'};
      bad.replace(bytesUploaded, nan.size(), nan);
      return bad;
    }
    section += 16 + std::size_t{count} * length;
  }
  ADD_FAILURE() << "no USERS names section in the history";
  return bad;
}

const BadHistory kBadHistories[] = {
    {"cut inside its header", [](const std::string& good) { return good.substr(0, 40); }},
    {"cut inside its records",
     [](const std::string& good) { return good.substr(0, good.size() - 7); }},
    {"one byte too long", [](const std::string& good) { return good + '\0'; }},
    // Version 1 kept a name in every record of every snapshot: no longer read.
    {"of format version 1",
     [](const std::string& good) {
       std::string other = good;
       other[16] = 1;
       other[17] = 0;
       return other;
     }},
    {"of format version 4",
     [](const std::string& good) {
       std::string other = good;
       other[16] = 4;
       other[17] = 0;
       return other;
     }},
    {"not a history file",
     [](const std::string&) { return std::string("USERS\r\nnot a history\r\n"); }},
    {"empty", [](const std::string&) { return std::string(); }},
    {"a byte total that is not a number", NotANumberInTheUsersNames,
     "a byte total that is not a number"},
};

TEST(ProgramHistoryFaults, UnusableHistoryEndsWith75AndPublishesNothing) {
  for (const BadHistory& bad : kBadHistories) {
    SCOPED_TRACE(bad.what);
    BbsDirectory bbs;
    const BatchRun first = RunInBatch(bbs, "yes", kPeriods);
    ASSERT_EQ(first.status, 0) << first.log << first.errors;
    const std::string good = bbs.Read("podium.hist");
    ASSERT_GT(good.size(), 64u);
    bbs.Write("podium.hist", bad.make(good));
    for (const std::string& name : EveryBulletin())
      bbs.Write(name, "previous run's " + name + "\r\n");
    ASSERT_EQ(std::system((Advance(bbs, "2026-12-24") + " >/dev/null").c_str()), 0);
    const FileStates before = bbs.AllStates();
    const std::vector<std::string> entries = bbs.AllEntries();

    const BatchRun run = RunInBatch(bbs, "yes", kPeriods);
    EXPECT_EQ(run.status, 75) << run.log << run.errors;
    EXPECT_NE(run.log.find("75 Path/File Access Error"), std::string::npos) << run.log;
    EXPECT_NE(run.errors.find("podium.hist"), std::string::npos) << run.errors;
    if (bad.says != nullptr) {
      EXPECT_NE(run.errors.find(bad.says), std::string::npos) << run.errors;
    }
    EXPECT_EQ(bbs.AllEntries(), entries);
    testing::ExpectUnchanged(before, bbs.AllStates());

    // The check finds it too, and says where.
    const BatchRun check = RunInBatch(bbs, "true", "--check " + kPeriods);
    EXPECT_EQ(check.status, 75) << check.log << check.errors;
    EXPECT_NE((check.log + check.errors).find("podium.hist"), std::string::npos) << check.log;
    testing::ExpectUnchanged(before, bbs.AllStates());

    // Without the periods the history is not read: the all-time run is as ever.
    const BatchRun allTime = RunInBatch(bbs, "yes");
    EXPECT_EQ(allTime.status, 0) << allTime.log << allTime.errors;
    testing::ExpectUnchanged(FileStates{{"podium.hist", before.at("podium.hist")}},
                             bbs.States({"podium.hist"}));
  }
}

TEST(ProgramHistoryFaults, HistoryInAMissingDirectoryEndsWith76AndPublishesNothing) {
  BbsDirectory bbs;
  for (const std::string& name : EveryBulletin())
    bbs.Write(name, "previous run's " + name + "\r\n");
  const FileStates before = bbs.AllStates();
  const std::vector<std::string> entries = bbs.AllEntries();
  for (const std::string history : {"--history NODIR/podium.hist", "--history=NODIR/podium.hist"}) {
    SCOPED_TRACE(history);
    const BatchRun run = RunInBatch(bbs, "yes", kPeriods + " " + history);
    EXPECT_EQ(run.status, 76) << run.log << run.errors;
    EXPECT_NE(run.log.find("76 Path NOT Found"), std::string::npos) << run.log;
    EXPECT_NE(run.errors.find("NODIR/podium.hist"), std::string::npos) << run.errors;
    EXPECT_EQ(bbs.AllEntries(), entries);
    testing::ExpectUnchanged(before, bbs.AllStates());
  }
}

// The whole BBS directory's files by name, bytes only.
std::map<std::string, std::string> Contents(const BbsDirectory& bbs) {
  std::map<std::string, std::string> files;
  for (const auto& [name, state] : bbs.AllStates()) files[name] = state.bytes;
  return files;
}

// The names of the files that `got` lacks, has more of, or holds other bytes
// in than `want`: a difference named, never printed byte by byte. A dead run's
// copy left over counts too: the next run must have removed it.
std::vector<std::string> Differences(const std::map<std::string, std::string>& got,
                                     const std::map<std::string, std::string>& want) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : want) {
    const auto found = got.find(name);
    if (found == got.end()) {
      names.push_back(name + " missing");
    } else if (found->second != bytes) {
      names.push_back(name + " differs");
    }
  }
  for (const auto& [name, bytes] : got) {
    if (!want.contains(name)) names.push_back(name + " left over");
  }
  return names;
}

// Kills a run at random moments of a night that takes the week's snapshot (a
// Monday; the month's snapshot stays), with all three files of a period and
// the history being replaced. Every run starts at the same faked instant, so a
// whole run's files are the same bytes each time. After each kill, the BBS
// gains a day and the next night's run must show what the history it found
// says: the week's growth since Monday when the killed run's history is in
// place, or, when the old one is, the week's first night (empty places).
TEST(ProgramHistoryFaults, KilledSnapshotNightLeavesEachFileWholeAndTheNextRunFollowsItsHistory) {
  const std::string faketime = testing::FaketimeLibrary();
  if (faketime.empty()) {
    GTEST_SKIP() << "libfaketime is not installed (Debian package faketime): the nights need it "
                    "to move the clock podium reads";
  }
  testing::BbsOptions options;
  options.users = 60000;
  BbsDirectory bbs(options);
  const auto at = [&](const std::string& when) {
    return testing::FakedClockLauncher(faketime, when);
  };
  // Wednesday: the first run takes both snapshots.
  ASSERT_EQ(std::system((Advance(bbs, "2026-12-02") + " >/dev/null").c_str()), 0);
  ASSERT_EQ(RunInBatch(bbs, "yes", kPeriods, at("2026-12-02 23:00:00")).status, 0);
  ASSERT_EQ(std::system((Advance(bbs, "2026-12-07") + " >/dev/null").c_str()), 0);
  const std::map<std::string, std::string> beforeMonday = Contents(bbs);

  // Monday's night, whole, and Tuesday's after it.
  const auto monday = [&] { return RunInBatch(bbs, "yes", kPeriods, at("2026-12-07 23:00:00")); };
  const auto tuesday = [&] {
    EXPECT_EQ(std::system((Advance(bbs, "2026-12-08") + " >/dev/null").c_str()), 0);
    return RunInBatch(bbs, "yes", kPeriods, at("2026-12-08 23:00:00"));
  };
  const auto restore = [&](const std::map<std::string, std::string>& files) {
    for (const auto& entry : fs::directory_iterator(bbs.path())) fs::remove_all(entry.path());
    for (const auto& [name, bytes] : files) bbs.Write(name, bytes);
  };
  const BatchRun wholeMonday = monday();
  ASSERT_EQ(wholeMonday.status, 0) << wholeMonday.errors;
  const double mondaySeconds = wholeMonday.took.count();
  const std::map<std::string, std::string> afterMonday = Contents(bbs);
  ASSERT_TRUE(afterMonday.at("podium.hist") != beforeMonday.at("podium.hist")) << "no snapshot";
  ASSERT_EQ(tuesday().status, 0);
  const std::map<std::string, std::string> tuesdayAfterMonday = Contents(bbs);
  // Tuesday after a Monday whose history never landed: Tuesday takes the week.
  restore(beforeMonday);
  ASSERT_EQ(tuesday().status, 0);
  const std::map<std::string, std::string> tuesdayWithoutMonday = Contents(bbs);
  ASSERT_NE(tuesdayAfterMonday.at("WEEK.BLT.3"), tuesdayWithoutMonday.at("WEEK.BLT.3"))
      << "the two histories must give different Tuesdays";
  ASSERT_EQ(tuesdayWithoutMonday.at("WEEK.BLT.3"), "") << "a week's first night has no callers";

  std::mt19937 random(std::random_device{}());
  std::uniform_real_distribution<double> moment(0.001, std::max(0.002, 1.2 * mondaySeconds));
  int historyOld = 0, historyNew = 0;
  constexpr int kKills = 30;
  for (int kill = 0; kill < kKills; ++kill) {
    restore(beforeMonday);
    const double seconds = moment(random);
    SCOPED_TRACE("killed after " + std::to_string(seconds) + " s");
    RunInBatch(bbs, "yes", kPeriods,
               "timeout -s KILL " + std::to_string(seconds) + " " + at("2026-12-07 23:00:00"));
    const std::map<std::string, std::string> killed = Contents(bbs);
    for (const auto& [name, bytes] : afterMonday) {
      const auto found = killed.find(name);
      ASSERT_NE(found, killed.end()) << name << " is gone";
      EXPECT_TRUE(found->second == bytes || found->second == beforeMonday.at(name))
          << name << " is torn (" << found->second.size() << " bytes)";
    }
    const bool historyLanded = killed.at("podium.hist") == afterMonday.at("podium.hist");
    (historyLanded ? historyNew : historyOld) += 1;

    const BatchRun next = tuesday();
    ASSERT_EQ(next.status, 0) << next.errors;
    EXPECT_EQ(Differences(Contents(bbs), historyLanded ? tuesdayAfterMonday : tuesdayWithoutMonday),
              std::vector<std::string>{})
        << "Tuesday does not follow the history Monday's killed run left ("
        << (historyLanded ? "new" : "old") << ")";
  }
  std::cout << "Monday's run took " << mondaySeconds << " s; of " << kKills << " killed runs "
            << historyOld << " left the old history, " << historyNew << " the new one\n";
}

// A run killed after its new history took the old one's place, but before the
// kept old copy went, leaves ".podium.hist.podium-old-XXXXXX" (a whole history:
// 88 MB at a million users); one killed earlier may leave the new one's
// temporary. Dead runs' copies beside the bulletins go with the next run; those
// beside the history must too, also on the nights that only read it.
TEST(ProgramHistoryFaults, DeadRunsHistoryCopiesGoWithTheNextRun) {
  BbsDirectory bbs;
  ASSERT_EQ(RunInBatch(bbs, "yes", kPeriods).status, 0);
  const std::string history = bbs.Read("podium.hist");
  // Copies as dead runs leave them: nobody holds them any more.
  bbs.Write(".podium.hist.podium-old-AbC123", history);
  bbs.Write(".podium.hist.podium-new-DeF456", history.substr(0, 100));
  bbs.Write(".PODIUM.BLT.podium-old-AbC123", bbs.Read("PODIUM.BLT"));
  // A check writes nothing, and removes nothing either.
  const std::vector<std::string> before = bbs.FileNames();
  ASSERT_EQ(RunInBatch(bbs, "true", "--check " + kPeriods).status, 0);
  EXPECT_EQ(bbs.FileNames(), before);
  const BatchRun run = RunInBatch(bbs, "yes", kPeriods);  // the same day: no snapshot
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(bbs.Read("podium.hist"), history);
  for (const std::string& name : bbs.FileNames()) {
    EXPECT_FALSE(testing::IsReplacementLeftover(name)) << name << " left beside its file";
  }
}

}  // namespace
}  // namespace podium
