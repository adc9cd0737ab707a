// Whole runs, night after night on a clock the test sets, asking period tables.
// Each night's period bulletins are checked against the all-time bulletins of a
// second BBS whose counters are what the test itself computes each user's
// counters grew by since the period's first night: same users, same order, same
// settings, so exclusions, deleted users, the download rule, the top count and
// the number texts must come out alike.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/run_failure.h"
#include "run/endings.h"
#include "run/run_sequence.h"
#include "run/testing/run_test_bbs.h"

namespace podium {
namespace {

using namespace podium::testing;

struct Bbs {
  std::vector<TestUser> users;
  std::vector<TestInfoUser> info;
};

template <class T>
T Growth(T now, T then) {
  return now < then ? now : now - then;
}

// The BBS whose all-time tables the period's tables must equal: every record as
// now, its counters replaced by their growth since `start` (a user `start` does
// not hold counts from zero).
Bbs GrowthSince(const Bbs& now, const Bbs& start) {
  Bbs growth = now;
  for (TestUser& user : growth.users) {
    for (const TestUser& old : start.users) {
      if (old.name == user.name) {
        user.timesOn = Growth(user.timesOn, old.timesOn);
        user.uploads = Growth(user.uploads, old.uploads);
        user.downloads = Growth(user.downloads, old.downloads);
        user.uploadBytes = Growth(user.uploadBytes, old.uploadBytes);
        user.downloadBytes = Growth(user.downloadBytes, old.downloadBytes);
      }
    }
  }
  for (TestInfoUser& user : growth.info) {
    for (const TestInfoUser& old : start.info) {
      if (old.name == user.name) {
        user.messagesRead = Growth(user.messagesRead, old.messagesRead);
        user.messagesLeft = Growth(user.messagesLeft, old.messagesLeft);
      }
    }
  }
  return growth;
}

const std::string kTopics[] = {".0", ".1", ".2", ".3"};
const char* const kPeriodWords[] = {" This Week", " This Month", " This Year"};
const char* const kPeriodPaths[] = {"WEEK.BLT", "MONTH.BLT", "YEAR.BLT"};
const char* const kPeriodOptions[] = {"--week", "--month", "--year"};

class PeriodTopsRunTest : public ::testing::Test {
 protected:
  PeriodTopsRunTest() {
    config.excluded[0] = "THE SYSOP";
    config.slToExc = "100";
    config.topCount = "5";
    bbs.users = {
        {.name = "ANN ALPHA",
         .timesOn = 10,
         .uploads = 1,
         .downloads = 2,
         .uploadBytes = 1e3,
         .downloadBytes = 2e3},
        {.name = "BOB BRAVO",
         .timesOn = 20,
         .uploads = 3,
         .downloads = 4,
         .uploadBytes = 3e3,
         .downloadBytes = 4e3},
        {.name = "THE SYSOP",
         .timesOn = 500,
         .uploads = 50,
         .downloads = 50,
         .uploadBytes = 5e6,
         .downloadBytes = 5e6,
         .securityLevel = 110},
        {.name = "CAL COSYSOP",
         .timesOn = 30,
         .uploads = 5,
         .downloads = 6,
         .uploadBytes = 5e3,
         .downloadBytes = 6e3,
         .securityLevel = 100},
        {.name = "DEE DELETED",
         .timesOn = 40,
         .uploads = 7,
         .downloads = 8,
         .uploadBytes = 7e3,
         .downloadBytes = 8e3,
         .deleteFlag = 'Y'},
        {.name = "EVE ECHO",
         .timesOn = 50,
         .uploads = 9,
         .downloads = 10,
         .uploadBytes = 9e3,
         .downloadBytes = 1e4},
    };
    for (const TestUser& user : bbs.users) {
      bbs.info.push_back({user.name, user.timesOn * 3, user.timesOn});
    }
  }

  // One night's run on `today`, asking `periods` (indexes into week, month,
  // year) and the words in `more`.
  int RunNight(const CalendarDate& today, const std::vector<int>& periods,
               std::vector<std::string> more = {}) {
    platform.clock.Set(23, 30, 0);
    platform.clock.date = today;
    today_ = today;
    std::vector<std::string> arguments;
    for (int p : periods) {
      arguments.push_back(kPeriodOptions[p]);
      arguments.push_back(kPeriodPaths[p]);
    }
    arguments.insert(arguments.end(), more.begin(), more.end());
    InstallBbs(platform.files, config, bbs.users, bbs.info);
    platform.diagnostics.lines.clear();
    Environment env = platform.environment(arguments);
    return podium::Run(env);
  }

  // Every user calls, each by an amount of their own.
  void Grow(int night) {
    for (std::size_t i = 0; i < bbs.users.size(); ++i) {
      TestUser& user = bbs.users[i];
      const int k = static_cast<int>(i) + 1;
      user.timesOn += k * night;
      user.uploads += (k * night) % 3;
      user.downloads += k + night % 2;
      user.uploadBytes += 1000.5 * k * night;
      user.downloadBytes += 777.25 * k + night;
    }
    for (std::size_t i = 0; i < bbs.info.size(); ++i) {
      bbs.info[i].messagesRead += static_cast<int>(i + 1) * 11 * night;
      bbs.info[i].messagesLeft += static_cast<int>(i + 1) * night;
    }
  }

  // The all-time bulletins of `expected`, made by a run on a BBS of its own.
  std::map<std::string, std::string> AllTimeBulletins(const Bbs& expected) {
    TestPlatform reference;
    reference.clock.Set(23, 30, 0);
    reference.clock.date = today_;
    InstallBbs(reference.files, config, expected.users, expected.info);
    Environment env = reference.environment();
    EXPECT_EQ(podium::Run(env), 0);
    std::map<std::string, std::string> bulletins;
    bulletins[""] = reference.files.files.at("BULLETIN");
    for (const std::string& topic : kTopics) {
      bulletins[topic] = reference.files.files.at("podium" + topic);
    }
    return bulletins;
  }

  // The period's five files are the all-time ones of the growth since `start`,
  // the heading naming the period.
  void ExpectPeriodTables(int period, const Bbs& start) {
    SCOPED_TRACE(kPeriodPaths[period]);
    std::map<std::string, std::string> expected = AllTimeBulletins(GrowthSince(bbs, start));
    std::string& combined = expected.at("");
    const std::string ranked = "Callers Ranked";
    combined.insert(combined.find(ranked) + ranked.size(), kPeriodWords[period]);
    const std::string path = kPeriodPaths[period];
    EXPECT_EQ(platform.files.files.at(path), combined);
    for (const std::string& topic : kTopics) {
      EXPECT_EQ(platform.files.files.at(path + topic), expected.at(topic)) << topic;
    }
  }

  TestPlatform platform;
  TestConfig config;
  Bbs bbs;
  CalendarDate today_;
};

TEST_F(PeriodTopsRunTest, EachPeriodRanksTheGrowthSinceItsFirstNightByTheAllTimeRules) {
  struct Night {
    CalendarDate today;
    std::vector<int> periods;
    // Which periods begin tonight (their tables show empty places).
    std::vector<int> begins;
  };
  const Night nights[] = {
      {{2026, 12, 24}, {0, 1}, {0, 1}},   // Thursday: the first run of week and month
      {{2026, 12, 25}, {0, 1}, {}},       // a new user, a reset counter
      {{2026, 12, 27}, {0, 1, 2}, {2}},   // Sunday; the year asked for the first time
      {{2026, 12, 28}, {0, 1, 2}, {0}},   // Monday: a new week, the month goes on
      {{2026, 12, 31}, {0, 1, 2}, {}},    // the users file packed
      {{2027, 1, 1}, {0, 1, 2}, {1, 2}},  // month and year begin; the week began in 2026
      {{2027, 1, 2}, {1}, {}},            // only the month; the week's snapshot is kept
      {{2027, 1, 3}, {0, 2}, {}},         // the week still counts from its Monday
      {{2027, 1, 4}, {0, 1, 2}, {0}},     // Monday again
  };
  std::map<int, Bbs> start;
  int night = 0;
  for (const Night& n : nights) {
    SCOPED_TRACE(std::to_string(n.today.year) + "-" + std::to_string(n.today.month) + "-" +
                 std::to_string(n.today.day));
    Grow(++night);
    if (night == 2) {
      bbs.users.push_back({.name = "NED NEWCOMER",
                           .timesOn = 3,
                           .uploads = 1,
                           .uploadBytes = 99,
                           .downloadBytes = 11});
      bbs.info.push_back({"NED NEWCOMER", 7, 1});
      bbs.users[1].timesOn = 2;  // the SysOp reset Bob's calls
      bbs.info[1].messagesRead = 1;
    }
    if (night == 3) {
      bbs.users[4].deleteFlag =
          'N';  // the SysOp took Dee's deletion back: she counts from her snapshot
    }
    if (night == 5) {
      // Packed: Ann's record goes, everybody after her moves up one.
      bbs.users.erase(bbs.users.begin());
      bbs.info.erase(bbs.info.begin());
    }
    ASSERT_EQ(RunNight(n.today, n.periods), 0) << platform.diagnostics.lines.front();
    for (int p : n.begins) {
      start[p] = bbs;
    }
    for (int p : n.periods) {
      ExpectPeriodTables(p, start.at(p));
    }
    // The all-time bulletins are those of a run without periods.
    const std::map<std::string, std::string> allTime = AllTimeBulletins(bbs);
    EXPECT_EQ(platform.files.files.at("BULLETIN"), allTime.at(""));
    EXPECT_EQ(platform.files.files.at("podium.3"), allTime.at(".3"));
    EXPECT_EQ(platform.diagnostics.lines.size(), 1u);  // the summary alone: no warning
  }
}

TEST_F(PeriodTopsRunTest, AFirstNightShowsEmptyPlacesAndOnlyASnapshotNightRewritesTheHistory) {
  ASSERT_EQ(RunNight({2027, 3, 10}, {1}), 0);
  EXPECT_NE(platform.files.files.at("MONTH.BLT.3"), platform.files.files.at("podium.3"));
  EXPECT_EQ(platform.files.files.at("MONTH.BLT.3"), "");  // no caller has calls this month yet
  EXPECT_NE(platform.files.files.at("MONTH.BLT.0").find("(Slot Empty)"), std::string::npos);
  EXPECT_NE(platform.files.files.at("MONTH.BLT").find("Callers Ranked This Month - Last"),
            std::string::npos);
  ASSERT_TRUE(platform.files.files.contains("podium.hist"));
  const std::string history = platform.files.files.at("podium.hist");

  Grow(1);
  platform.files.commits.clear();
  platform.files.tidied.clear();
  ASSERT_EQ(RunNight({2027, 3, 11}, {1}), 0);
  EXPECT_EQ(platform.files.files.at("podium.hist"), history);
  // A night that only reads the history still clears dead runs' copies of it.
  EXPECT_GE(platform.files.tidied["podium.hist"], 1);
  EXPECT_EQ(std::count(platform.files.commits.begin(), platform.files.commits.end(), "podium.hist"),
            0);
  EXPECT_EQ(platform.diagnostics.lines.size(), 1u);
  // The log names what the run wrote: tonight not the history, only read.
  EXPECT_NE(platform.diagnostics.lines[0].find("MONTH.BLT and its .0 to .3; "), std::string::npos)
      << platform.diagnostics.lines[0];

  // A new month: the history is rewritten, renamed into place after every bulletin.
  ASSERT_EQ(RunNight({2027, 4, 1}, {1}), 0);
  EXPECT_NE(platform.files.files.at("podium.hist"), history);
  EXPECT_EQ(platform.files.commits.back(), "podium.hist");
  EXPECT_NE(
      platform.diagnostics.lines.back().find("MONTH.BLT and its .0 to .3, history podium.hist; "),
      std::string::npos)
      << platform.diagnostics.lines.back();
}

TEST_F(PeriodTopsRunTest, AClockSetBackBeginsThePeriodAgainWithAWarning) {
  ASSERT_EQ(RunNight({2027, 5, 20}, {0}), 0);
  Grow(1);
  ASSERT_EQ(RunNight({2027, 5, 19}, {0}), 0);  // same week, a day earlier
  ASSERT_EQ(platform.diagnostics.lines.size(), 2u);
  EXPECT_EQ(platform.diagnostics.lines[0],
            "warning: podium.hist: the week's counters were taken on 05-20-2027, after today "
            "(05-19-2027): the clock was set back; the week begins again tonight");
  EXPECT_EQ(platform.files.files.at("WEEK.BLT.3"), "");
  const Bbs taken = bbs;
  Grow(2);
  ASSERT_EQ(RunNight({2027, 5, 21}, {0}), 0);
  ExpectPeriodTables(0, taken);
}

// Whatever a period night publishes comes from one reading of each BBS file:
// a file read twice could change in between (a stalled output holds a run
// back for as long as it likes), and the period tables would rank other bytes
// than the all-time ones. On a night that only reads the history and on one
// that rewrites it.
TEST_F(PeriodTopsRunTest, APeriodNightReadsEachBbsFileOnce) {
  for (const CalendarDate& night :
       {CalendarDate{2027, 6, 1}, CalendarDate{2027, 6, 2}, CalendarDate{2027, 7, 1}}) {
    SCOPED_TRACE(std::to_string(night.month) + "/" + std::to_string(night.day));
    Grow(1);
    platform.files.opens.clear();
    ASSERT_EQ(RunNight(night, {0, 1}), 0);
    std::map<std::string, int> reads;
    for (const auto& open : platform.files.opens) {
      if (open.kind == MemoryFileSystem::OpenCall::kRead) {
        ++reads[open.path];
      }
    }
    EXPECT_EQ(reads["USERS"], 1);
    EXPECT_EQ(reads["USERS.INF"], 2);  // its header, checked first, then its records
  }
}

// Two records named JOHN DOE, the first packed away: the one left moved, and
// which of the two it was cannot be told, so it is left out of the week (in
// both files) rather than given the other's counters; everybody else who
// moved is found by name. The summary says how many records were left out.
TEST_F(PeriodTopsRunTest, AMovedUserWhoseNameIsSharedIsLeftOutAndCounted) {
  bbs.users.insert(bbs.users.begin() + 1, {.name = "JOHN DOE", .timesOn = 50});
  bbs.users.push_back({.name = "JOHN DOE", .timesOn = 3000, .uploads = 40});
  bbs.info.insert(bbs.info.begin() + 1, {"JOHN DOE", 5, 1});
  bbs.info.push_back({"JOHN DOE", 9000, 800});
  ASSERT_EQ(RunNight({2027, 6, 7}, {0}), 0);
  EXPECT_NE(platform.diagnostics.lines.back().find("; records left out, names shared: week 0; "),
            std::string::npos)
      << platform.diagnostics.lines.back();
  const Bbs start = bbs;
  Grow(1);
  bbs.users.erase(bbs.users.begin() + 1);
  bbs.info.erase(bbs.info.begin() + 1);
  ASSERT_EQ(RunNight({2027, 6, 8}, {0}), 0);
  EXPECT_NE(platform.diagnostics.lines.back().find("; records left out, names shared: week 2; "),
            std::string::npos)
      << platform.diagnostics.lines.back();
  for (const std::string& topic : kTopics) {
    EXPECT_EQ(platform.files.files.at(std::string("WEEK.BLT") + topic).find("John Doe"),
              std::string::npos)
        << topic;
  }
  // The rest are the growth since Monday.
  Bbs growth = GrowthSince(bbs, start);
  std::erase_if(growth.users, [](const TestUser& u) { return u.name == "JOHN DOE"; });
  std::erase_if(growth.info, [](const TestInfoUser& u) { return u.name == "JOHN DOE"; });
  const std::map<std::string, std::string> expected = AllTimeBulletins(growth);
  for (const std::string& topic : kTopics) {
    EXPECT_EQ(platform.files.files.at(std::string("WEEK.BLT") + topic), expected.at(topic))
        << topic;
  }
}

// The last period's bulletins at `path` are the all-time ones of `growth`,
// the heading naming the period and, once it has closed, its two dates.
void ExpectLastTables(const std::map<std::string, std::string>& files,
                      std::map<std::string, std::string> expected, const std::string& path,
                      const std::string& headingWords) {
  std::string& combined = expected.at("");
  const std::string ranked = "Callers Ranked";
  const std::size_t at = combined.find(ranked) + ranked.size();
  if (headingWords.find(" - From ") != std::string::npos) {
    combined.replace(at, combined.find("\r\n", at) - at, headingWords);
  } else {
    combined.insert(at, headingWords);
  }
  EXPECT_EQ(files.at(path), combined);
  for (const std::string& topic : kTopics) {
    EXPECT_EQ(files.at(path + topic), expected.at(topic)) << topic;
  }
}

// Calls on every day, the week's last among them: last week's final tables are
// the growth from its first run to the next week's first run, so no call is
// lost between Sunday's run and Monday's. They are kept in the history: a
// deleted bulletin comes back on any night, with that night's top count.
TEST_F(PeriodTopsRunTest, LastWeeksTablesCountFromItsFirstRunToTheNextWeeksFirstRun) {
  const std::vector<std::string> last = {"--last-week", "LAST.BLT"};
  // Wednesday, the first night: nothing has closed yet.
  ASSERT_EQ(RunNight({2027, 1, 6}, {0}, last), 0);
  const Bbs wednesday = bbs;
  ExpectLastTables(platform.files.files, AllTimeBulletins(GrowthSince(bbs, bbs)), "LAST.BLT",
                   " Last Week");
  for (const CalendarDate& day : {CalendarDate{2027, 1, 7}, CalendarDate{2027, 1, 10}}) {
    Grow(day.day);
    ASSERT_EQ(RunNight(day, {0}, last), 0);
  }
  Grow(11);                                          // Sunday's calls after Sunday's run
  ASSERT_EQ(RunNight({2027, 1, 11}, {0}, last), 0);  // Monday
  const Bbs monday = bbs;
  const std::string headingWords = " Last Week - From 01-06-2027 To 01-11-2027";
  ExpectLastTables(platform.files.files, AllTimeBulletins(GrowthSince(monday, wednesday)),
                   "LAST.BLT", headingWords);
  ExpectPeriodTables(0, monday);  // this week's first night: empty places
  EXPECT_NE(platform.files.files.at("WEEK.BLT.0").find("(Slot Empty)"), std::string::npos);

  // Tuesday: the bulletins deleted, a smaller top count; only --last-week.
  for (const char* topic : {"", ".0", ".1", ".2", ".3"}) {
    platform.files.files.erase("LAST.BLT" + std::string(topic));
  }
  Grow(12);
  config.topCount = "3";
  platform.files.commits.clear();
  ASSERT_EQ(RunNight({2027, 1, 12}, {}, last), 0);
  EXPECT_EQ(std::count(platform.files.commits.begin(), platform.files.commits.end(), "podium.hist"),
            0);  // read only
  ExpectLastTables(platform.files.files, AllTimeBulletins(GrowthSince(monday, wednesday)),
                   "LAST.BLT", headingWords);

  // The next Monday closes the week of the 11th, and only that.
  Grow(13);
  ASSERT_EQ(RunNight({2027, 1, 18}, {}, last), 0);
  ExpectLastTables(platform.files.files, AllTimeBulletins(GrowthSince(bbs, monday)), "LAST.BLT",
                   " Last Week - From 01-11-2027 To 01-18-2027");
}

TEST_F(PeriodTopsRunTest, ARunWithoutPeriodsTouchesNoHistory) {
  platform.files.files["podium.hist"] = "not a history at all";
  ASSERT_EQ(RunNight({2027, 6, 1}, {}, {"--history", "other.hist"}), 0);
  EXPECT_EQ(platform.files.files.at("podium.hist"), "not a history at all");
  EXPECT_FALSE(platform.files.files.contains("other.hist"));
  for (const auto& open : platform.files.opens) {
    EXPECT_EQ(open.path.find(".hist"), std::string::npos) << open.path;
  }
  EXPECT_FALSE(platform.files.tidied.contains("podium.hist"));
}

TEST_F(PeriodTopsRunTest, AHistoryThatCannotBeUsedEndsTheRunWithNothingPublished) {
  ASSERT_EQ(RunNight({2027, 6, 1}, {0, 1}), 0);
  const std::string good = platform.files.files.at("podium.hist");
  struct Case {
    const char* what;
    std::string history;
    int code;
    std::string diagnosis;  // how the line begins
  };
  std::string otherVersion = good;
  otherVersion[16] = 9;
  const Case cases[] = {
      {"no history file", "PCBoard users\r\n", kPathFileAccess,
       "75 Path/File Access Error: --history: podium.hist: "},
      {"truncated", good.substr(0, good.size() - 7), kPathFileAccess,
       "75 Path/File Access Error: --history: podium.hist: "},
      {"another format version", otherVersion, kPathFileAccess,
       "75 Path/File Access Error: --history: podium.hist: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform.files.files["podium.hist"] = c.history;
    platform.files.commits.clear();
    const std::string week = platform.files.files.at("WEEK.BLT.3");
    Grow(1);
    EXPECT_EQ(RunNight({2027, 6, 2}, {0, 1}), c.code);
    EXPECT_TRUE(platform.files.commits.empty());
    EXPECT_EQ(platform.files.files.at("podium.hist"), c.history);
    EXPECT_EQ(platform.files.files.at("WEEK.BLT.3"), week);
    EXPECT_EQ(platform.files.pendingReplacements, 0);
    ASSERT_FALSE(platform.diagnostics.lines.empty());
    EXPECT_EQ(platform.diagnostics.lines[0].rfind(c.diagnosis, 0), 0u)
        << platform.diagnostics.lines[0];
  }
  // A history in a directory that does not exist is 76, as a bulletin's is.
  platform.files.directories = {"."};
  EXPECT_EQ(RunNight({2027, 6, 2}, {0}, {"--history=NODIR/podium.hist"}), kPathNotFound);
  EXPECT_TRUE(platform.files.commits.empty());
}

// Escape at any record of either pass of a period night: the run ends as aborted, with nothing
// published, no replacement left open and the history as it was, on a night that only reads the
// history and on one that rewrites it.
TEST_F(PeriodTopsRunTest, EscapeAtAnyRecordOfAPeriodNightPublishesNothing) {
  ASSERT_EQ(RunNight({2027, 6, 1}, {0, 1}), 0);
  Grow(1);
  // Five users-information records are shown and polled (one is excluded),
  // then each of the six users records.
  const int polls = 5 + 6;
  for (const CalendarDate& night : {CalendarDate{2027, 6, 2}, CalendarDate{2027, 7, 1}}) {
    for (int poll = 1; poll <= polls; ++poll) {
      SCOPED_TRACE("night " + std::to_string(night.month) + "/" + std::to_string(night.day) +
                   ", Escape at poll " + std::to_string(poll));
      const std::map<std::string, std::string> before = platform.files.files;
      platform.files.commits.clear();
      platform.keyboard.polls = 0;
      platform.keyboard.PressAfterPolls(poll, kEscapeKey);
      EXPECT_EQ(RunNight(night, {0, 1}), kExitAborted);
      EXPECT_TRUE(platform.files.commits.empty());
      EXPECT_EQ(platform.files.pendingReplacements, 0);
      EXPECT_EQ(platform.files.files.at("podium.hist"), before.at("podium.hist"));
      EXPECT_EQ(platform.files.files.at("WEEK.BLT"), before.at("WEEK.BLT"));
    }
  }
  // And the next run goes on from the history as it was.
  platform.keyboard.polls = 0;
  ASSERT_EQ(RunNight({2027, 6, 2}, {0, 1}), 0);
}

// A clock past what a history can hold names the clock, with a status of its
// own, and publishes nothing; a run without periods keeps no dates and goes on.
TEST_F(PeriodTopsRunTest, AClockPastTheYear9999EndsAPeriodNightWithOverflow) {
  EXPECT_EQ(RunNight({10000, 1, 2}, {0}), kOverflow);
  ASSERT_FALSE(platform.diagnostics.lines.empty());
  EXPECT_EQ(platform.diagnostics.lines[0],
            "06 Overflow: the system clock: today is 01-02-10000, past the last date a history "
            "holds (12-31-9999)");
  EXPECT_TRUE(platform.files.commits.empty());
  EXPECT_FALSE(platform.files.files.contains("podium.hist"));
  EXPECT_EQ(RunNight({10000, 1, 2}, {}), 0);
}

TEST_F(PeriodTopsRunTest, PeriodOutputsAreCheckedAgainstTheInputsAndEachOther) {
  const struct {
    std::vector<std::string> arguments;
    std::string diagnosis;
  } cases[] = {
      {{"--week", "USERS"},
       "75 Path/File Access Error: --week bulletin is the same file as Users (podium.cfg line 14): "
       "USERS"},
      {{"--week", "podium"},
       "75 Path/File Access Error: --week bulletin is the same file as podium.0: podium.0"},
      {{"--month", "M", "--history", "M.2"},
       "75 Path/File Access Error: --history is the same file as --month bulletin: M.2"},
      {{"--year", "Y", "--history", "USERS.INF"},
       "75 Path/File Access Error: --history is the same file as Info (podium.cfg line 22): "
       "USERS.INF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.diagnosis);
    EXPECT_EQ(RunNight({2027, 6, 1}, {}, c.arguments), kPathFileAccess);
    ASSERT_FALSE(platform.diagnostics.lines.empty());
    EXPECT_EQ(platform.diagnostics.lines[0], c.diagnosis);
    EXPECT_TRUE(platform.files.commits.empty());
  }
}

}  // namespace
}  // namespace podium
