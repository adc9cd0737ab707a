#include "history/activity_file.h"

#include <gtest/gtest.h>

#include "platform/run_failure.h"
#include "platform/testing/doubles.h"

namespace podium {
namespace {

ActivityNight Night(int year, int month, int day, std::uint64_t calls) {
  ActivityNight night;
  night.date = {year, month, day};
  night.infoRecords = 12;
  night.infoLive = 11;
  night.usersRecords = 12;
  night.usersLive = 10;
  night.calls = calls;
  night.uploads = 7;
  night.downloads = 9;
  night.uploadBytes = 123456789012.0;
  night.downloadBytes = 0.5;
  night.messagesRead = -3;
  night.messagesLeft = 4000000000;
  return night;
}

TEST(ActivityFile, NightsReadBackAsWritten) {
  testing::MemoryFileSystem files;
  const ActivityNights nights{Night(1999, 12, 31, 5), Night(2000, 2, 29, 6)};
  files.files["podium.act"] = ActivityText(nights);
  EXPECT_EQ(files.files["podium.act"].substr(0, 28), "PodiumActivity 1\n1999-12-31 ");
  const ActivityNights back = ReadActivityFile(files, "podium.act");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(ActivityText(back), ActivityText(nights));
  EXPECT_EQ(back[1].messagesRead, -3);
  EXPECT_EQ(back[1].messagesLeft, 4000000000);
  EXPECT_EQ(back[1].uploadBytes, 123456789012.0);
  EXPECT_EQ(back[1].downloadBytes, 0.5);
  EXPECT_TRUE(ReadActivityFile(files, "none.act").empty());
}

TEST(ActivityFile, DamagedFilesAre75NamingTheFileAndTheLine) {
  const std::string good = ActivityText({Night(2026, 1, 1, 5)});
  const std::string line = good.substr(17);
  struct Case {
    std::string text;
    std::string what;
  } cases[] = {
      {"", "not a Podium activity file"},
      {"PodiumHistory\n", "not a Podium activity file"},
      {"PodiumActivity 2\n", "another format version"},
      {good.substr(0, good.size() - 1), "line 2 is cut short"},
      {"PodiumActivity 1\n2026-02-30" + line.substr(10), "line 2 is not"},
      {"PodiumActivity 1\n" + line.substr(0, line.rfind(' ')) + "\n", "line 2 is not"},
      {"PodiumActivity 1\n" + line.substr(0, line.size() - 1) + " 1\n", "line 2 is not"},
      {"PodiumActivity 1\n" + line.substr(0, 11) + "x" + line.substr(12), "line 2 is not"},
      {"PodiumActivity 1\n" + line.substr(0, 11) + "012" + line.substr(13), "line 2 is not"},
      {"PodiumActivity 1\n" + line.substr(0, line.size() - 1) + "\r\n", "line 2 is not"},
      {good + line, "line 3 is not after the night before it"},
  };
  for (const Case& c : cases) {
    testing::MemoryFileSystem files;
    files.files["web/podium.act"] = c.text;
    try {
      ReadActivityFile(files, "web/podium.act");
      ADD_FAILURE() << "read: " << c.text;
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), kPathFileAccess);
      EXPECT_NE(std::string(failure.what()).find("web/podium.act"), std::string::npos);
      EXPECT_NE(std::string(failure.what()).find(c.what), std::string::npos)
          << failure.what() << " for " << c.text;
    }
  }
}

TEST(ActivityFile, TonightReplacesItsDateKeepsOrderAndTenYears) {
  const ActivityNights nights{Night(2016, 3, 4, 1), Night(2016, 3, 5, 2), Night(2026, 3, 1, 3),
                              Night(2026, 3, 3, 4)};
  struct Case {
    ActivityNight tonight;
    std::vector<std::string> dates;
    std::uint64_t callsOnTonight;
  } cases[] = {
      {Night(2026, 3, 4, 9), {"2016-03-05", "2026-03-01", "2026-03-03", "2026-03-04"}, 9},
      {Night(2026, 3, 3, 8), {"2016-03-04", "2016-03-05", "2026-03-01", "2026-03-03"}, 8},
      {Night(2026, 3, 2, 7),
       {"2016-03-04", "2016-03-05", "2026-03-01", "2026-03-02", "2026-03-03"},
       7},
      // Nights ten years before tonight or earlier go.
      {Night(2026, 3, 5, 6), {"2026-03-01", "2026-03-03", "2026-03-05"}, 6},
  };
  for (const Case& c : cases) {
    const ActivityNights kept = WithNight(nights, c.tonight);
    std::vector<std::string> dates;
    for (const ActivityNight& night : kept) {
      dates.push_back(IsoDate(night.date));
      if (DayNumber(night.date) == DayNumber(c.tonight.date)) {
        EXPECT_EQ(night.calls, c.callsOnTonight);
      }
    }
    EXPECT_EQ(dates, c.dates) << IsoDate(c.tonight.date);
  }
}

TEST(ActivityTotals, CountEveryRecordAndItsLiveOnes) {
  ActivityTotals totals;
  InfoUserRecord named;
  named.name.fill(' ');
  named.name[0] = 'A';
  named.storedMessagesRead = 5;
  named.storedMessagesLeft = -2;
  InfoUserRecord blank;
  blank.name.fill(' ');
  blank.storedMessagesRead = 1;
  totals.TakeInfo(named);
  totals.TakeInfo(blank);
  UserRecord live;
  live.timesOn = 65535;
  live.uploads = 2;
  live.downloads = 3;
  live.uploadBytes = 10;
  live.downloadBytes = 20;
  UserRecord deleted = live;
  deleted.deleteFlag = 'Y';
  totals.TakeUsers(live);
  totals.TakeUsers(deleted);
  totals.CountInfoRecords(2);
  totals.CountUsersRecords(2);
  const ActivityNight& n = totals.night();
  EXPECT_EQ(n.infoRecords, 2u);
  EXPECT_EQ(n.infoLive, 1u);
  EXPECT_EQ(n.messagesRead, 6);
  EXPECT_EQ(n.messagesLeft, -2);
  EXPECT_EQ(n.usersRecords, 2u);
  EXPECT_EQ(n.usersLive, 1u);
  EXPECT_EQ(n.calls, 131070u);
  EXPECT_EQ(n.uploads, 4u);
  EXPECT_EQ(n.downloads, 6u);
  EXPECT_EQ(n.uploadBytes, 20);
  EXPECT_EQ(n.downloadBytes, 40);
}

}  // namespace
}  // namespace podium
