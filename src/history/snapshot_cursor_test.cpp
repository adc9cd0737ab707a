#include "history/snapshot_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "history/testing/history_test_support.h"
#include "platform/run_failure.h"
#include "platform/testing/doubles.h"

namespace podium {
namespace {

using testing::Name;

const std::string kPath = "podium.hist";

// A BBS in memory: record k of USERS and of USERS.INF is users[k-1], as on a
// BBS whose two files were packed together.
struct SimUser {
  StoredName name;
  UserCounters users;
  InfoCounters info;
  bool deleted = false;   // 'Y' in the USERS record
  bool excluded = false;  // named in an "Exc" setting
};

struct SimBbs {
  std::vector<SimUser> users;

  void Add(const std::string& name, std::uint16_t calls = 0, std::int32_t read = 0) {
    SimUser user{Name(name), {}, {}};
    user.users.timesOn = calls;
    user.info.messagesRead = read;
    users.push_back(user);
  }
  SimUser& Find(const std::string& name) {
    for (SimUser& user : users) {
      if (user.name == Name(name)) return user;
    }
    throw std::logic_error("no user " + name);
  }
  // A night of calls: every user not deleted calls `calls` times, reads and
  // uploads a little, varied by record so no two figures agree.
  void Night(int night) {
    for (std::size_t i = 0; i < users.size(); ++i) {
      SimUser& user = users[i];
      if (user.deleted) continue;
      const int k = static_cast<int>(i) + night;
      user.users.timesOn = static_cast<std::uint16_t>(user.users.timesOn + 1 + k % 3);
      user.users.uploads = static_cast<std::uint16_t>(user.users.uploads + k % 2);
      user.users.downloads = static_cast<std::uint16_t>(user.users.downloads + k % 5);
      user.users.uploadBytes += 1000.5 * (k % 4);
      user.users.downloadBytes += 250000.0 * (k % 7);
      user.info.messagesRead += 10 + k % 11;
      user.info.messagesLeft += k % 2;
    }
  }
  // The SysOp packs both files: deleted records go, the rest close up.
  void Pack() {
    std::erase_if(users, [](const SimUser& user) { return user.deleted; });
  }
};

// Takes the snapshot of every record, deleted and excluded ones too.
void TakeSnapshot(testing::MemoryFileSystem& files, const SimBbs& bbs, const CalendarDate& today) {
  HistoryHeader header;
  header.snapshots = {today};
  header.period(Period::kWeek) = {PeriodStart(Period::kWeek, today), 1};
  testing::SnapshotContents contents;
  for (std::size_t i = 0; i < bbs.users.size(); ++i) {
    const auto number = static_cast<std::uint32_t>(i + 1);
    contents.info.push_back({number, bbs.users[i].name, bbs.users[i].info});
    contents.users.push_back({number, bbs.users[i].name, bbs.users[i].users});
  }
  testing::WriteHistory(files, kPath, header, {contents});
}

// What a pass records of one figure: whose, and in which order it came.
struct Emitted {
  std::string name;
  bool excluded;
  UserCounters users;
  InfoCounters info;
};

struct Payload {
  std::uint32_t recordNumber;
  bool excluded;  // the pass ranks the figures only of a record not excluded
};

// Runs both passes' cursors over the BBS against the history's snapshot 1.
// Returns the figures by name, checks that each record got exactly one, and
// reports the most records the cursors held at once.
std::map<std::string, Emitted> PeriodFiguresOf(testing::MemoryFileSystem& files, const SimBbs& bbs,
                                               std::size_t& mostHeld) {
  HistoryFile history = testing::OpenHistory(files, kPath);
  testing::PassBeside<InfoCounters, Payload> info(history, 1);
  testing::PassBeside<UserCounters, Payload> users(history, 1);
  std::map<std::string, Emitted> figures;
  std::vector<int> seenInfo(bbs.users.size()), seenUsers(bbs.users.size());
  const auto nameOf = [&](const Payload& p) {
    return std::string(bbs.users[p.recordNumber - 1].name.data(), 25);
  };
  const auto onInfo = [&](const Payload& p, const InfoCounters& f) {
    ++seenInfo[p.recordNumber - 1];
    figures[nameOf(p)].info = f;
  };
  const auto onUsers = [&](const Payload& p, const UserCounters& f) {
    ++seenUsers[p.recordNumber - 1];
    Emitted& e = figures[nameOf(p)];
    e.name = nameOf(p);
    e.excluded = p.excluded;
    e.users = f;
  };
  mostHeld = 0;
  for (std::size_t i = 0; i < bbs.users.size(); ++i) {
    const SimUser& user = bbs.users[i];
    const auto number = static_cast<std::uint32_t>(i + 1);
    info.Take(number, user.name, user.info, Payload{number, user.excluded}, onInfo);
    mostHeld = std::max(mostHeld, info.heldRecords());
  }
  info.Finish(onInfo);
  for (std::size_t i = 0; i < bbs.users.size(); ++i) {
    const SimUser& user = bbs.users[i];
    const auto number = static_cast<std::uint32_t>(i + 1);
    users.Take(number, user.name, user.users, Payload{number, user.excluded || user.deleted},
               onUsers);
    mostHeld = std::max(mostHeld, users.heldRecords());
  }
  users.Finish(onUsers);
  EXPECT_EQ(info.heldRecords() + users.heldRecords(), 0u);
  for (std::size_t i = 0; i < bbs.users.size(); ++i) {
    EXPECT_EQ(seenInfo[i], 1) << "USERS.INF record " << i + 1;
    EXPECT_EQ(seenUsers[i], 1) << "USERS record " << i + 1;
  }
  return figures;
}

// The figures as the rules define them, from a copy of the BBS as the snapshot
// found it: by name, since every name in these BBSes is unique.
void ExpectFiguresAgainst(const std::map<std::string, Emitted>& figures, const SimBbs& then,
                          const SimBbs& now) {
  for (const SimUser& user : now.users) {
    const std::string name(user.name.data(), 25);
    SCOPED_TRACE(name);
    const Emitted& got = figures.at(name);
    UserCounters users = FiguresFromZero(user.users);
    InfoCounters info = FiguresFromZero(user.info);
    for (const SimUser& old : then.users) {
      if (old.name == user.name) {
        users = PeriodFigures(user.users, old.users);
        info = PeriodFigures(user.info, old.info);
      }
    }
    EXPECT_EQ(got.users.timesOn, users.timesOn);
    EXPECT_EQ(got.users.uploads, users.uploads);
    EXPECT_EQ(got.users.downloads, users.downloads);
    EXPECT_EQ(got.users.uploadBytes, users.uploadBytes);
    EXPECT_EQ(got.users.downloadBytes, users.downloadBytes);
    EXPECT_EQ(got.info.messagesRead, info.messagesRead);
    EXPECT_EQ(got.info.messagesLeft, info.messagesLeft);
    EXPECT_EQ(got.excluded, user.excluded || user.deleted);
  }
}

TEST(PeriodFiguresTest, GrowthOnRawValuesAndAFallenCounterCountsWhole) {
  const UserCounters users =
      PeriodFigures(UserCounters{65535, 3, 7, 2.5e9, 100.0}, UserCounters{65000, 5, 7, 1e9, 0.5});
  EXPECT_EQ(users.timesOn, 535);
  EXPECT_EQ(users.uploads, 3);  // reset from 5 to 0, then 3 since: counts 3
  EXPECT_EQ(users.downloads, 0);
  EXPECT_EQ(users.uploadBytes, 1.5e9);
  EXPECT_EQ(users.downloadBytes, 99.5);
  const InfoCounters info =
      PeriodFigures(InfoCounters{2147483647, -5}, InfoCounters{-2147483647 - 1, 0});
  EXPECT_EQ(info.messagesRead, 4294967295);  // beyond 32 bits
  EXPECT_EQ(info.messagesLeft, -5);          // went down: its present value
  EXPECT_EQ(FiguresFromZero(InfoCounters{16777217, 3}).messagesRead, 16777217);
}

TEST(SnapshotCursorTest, NightsOfCallsNewUsersResetsAndAPackGiveEachRecordItsFigures) {
  testing::MemoryFileSystem files;
  SimBbs bbs;
  std::uint16_t calls = 5;
  for (const char* name : {"SAM SYSOP", "ANN ARBOR", "BOB BOBSON", "CAT CATT", "DAN DEE",
                           "EVE EVANS", "FAY FAY", "GUS GUSTO"}) {
    bbs.Add(name, calls, 8 * calls);  // no two alike, so a wrong match shows
    calls = static_cast<std::uint16_t>(calls + 3);
  }
  bbs.Find("CAT CATT").deleted = true;
  bbs.Find("SAM SYSOP").excluded = true;
  CalendarDate today{2026, 12, 21};  // a Monday: the week's snapshot is taken tonight
  TakeSnapshot(files, bbs, today);
  const SimBbs snapshot = bbs;
  std::size_t held = 0;

  // Night 2: everyone calls. Nothing moved, so the cursors hold nothing.
  bbs.Night(2);
  ExpectFiguresAgainst(PeriodFiguresOf(files, bbs, held), snapshot, bbs);
  EXPECT_EQ(held, 0u);

  // Night 3: a new user at the end, and the SysOp resets one counter.
  bbs.Night(3);
  bbs.Add("HAL NEWMAN", 2, 7);
  bbs.Find("DAN DEE").users.timesOn = 1;
  bbs.Find("DAN DEE").info.messagesRead = 0;
  auto figures = PeriodFiguresOf(files, bbs, held);
  ExpectFiguresAgainst(figures, snapshot, bbs);
  EXPECT_EQ(held, 1u);  // the new user, until the pass's end shows the name is new
  EXPECT_EQ(figures.at(std::string(Name("HAL NEWMAN").data(), 25)).users.timesOn, 2);
  EXPECT_EQ(figures.at(std::string(Name("DAN DEE").data(), 25)).users.timesOn, 1);
  EXPECT_EQ(figures.at(std::string(Name("DAN DEE").data(), 25)).info.messagesRead, 0);

  // Night 4: the pack. CAT CATT's record goes; DAN DEE to HAL NEWMAN move up one.
  bbs.Night(4);
  bbs.Pack();
  figures = PeriodFiguresOf(files, bbs, held);
  ExpectFiguresAgainst(figures, snapshot, bbs);
  // The cursors held the five users who moved, nothing of the others.
  EXPECT_EQ(held, 5u);

  // Night 5: a user deleted since the snapshot, and another now excluded: the
  // figures still come, marked for the pass to leave out.
  bbs.Night(5);
  bbs.Find("EVE EVANS").deleted = true;
  bbs.Find("FAY FAY").excluded = true;
  ExpectFiguresAgainst(PeriodFiguresOf(files, bbs, held), snapshot, bbs);
}

TEST(SnapshotCursorTest, RecordsMovedEitherWayOrReusedMatchByNameWithMemoryForTheMovedOnly) {
  testing::MemoryFileSystem files;
  SimBbs bbs;
  for (int i = 0; i < 200; ++i) {
    bbs.Add("USER " + std::to_string(i), static_cast<std::uint16_t>(1 + i), 3 * i);
  }
  TakeSnapshot(files, bbs, {2026, 12, 1});
  const SimBbs snapshot = bbs;
  bbs.Night(1);
  std::size_t held = 0;

  // A record put in near the start: every later user moves one record down.
  SimBbs inserted = bbs;
  inserted.users.insert(inserted.users.begin() + 3,
                        SimUser{Name("INSERTED"), {9, 0, 0, 0, 0}, {4, 4}});
  ExpectFiguresAgainst(PeriodFiguresOf(files, inserted, held), snapshot, inserted);
  EXPECT_EQ(held, 198u);  // the new record and the 197 after it, 24 bytes each

  // Ten records gone from the middle: the 140 after them move up ten. The
  // cursors hold the 140 that moved, not the 50 before them.
  SimBbs packed = bbs;
  packed.users.erase(packed.users.begin() + 50, packed.users.begin() + 60);
  ExpectFiguresAgainst(PeriodFiguresOf(files, packed, held), snapshot, packed);
  EXPECT_EQ(held, 140u);

  // A deleted user's record given to a new user keeps no figure of the old one.
  SimBbs reused = bbs;
  reused.users[100] = SimUser{Name("NEW IN 101"), {3, 0, 0, 0, 0}, {2, 0}};
  const auto figures = PeriodFiguresOf(files, reused, held);
  ExpectFiguresAgainst(figures, snapshot, reused);
  EXPECT_EQ(figures.at(std::string(Name("NEW IN 101").data(), 25)).users.timesOn, 3);

  // Users swapped between two records.
  SimBbs swapped = bbs;
  std::swap(swapped.users[10], swapped.users[190]);
  ExpectFiguresAgainst(PeriodFiguresOf(files, swapped, held), snapshot, swapped);

  // A file shorter than the snapshot, and one longer.
  SimBbs shorter = bbs;
  shorter.users.resize(120);
  ExpectFiguresAgainst(PeriodFiguresOf(files, shorter, held), snapshot, shorter);
  SimBbs longer = bbs;
  for (int i = 0; i < 5; ++i) longer.Add("LATE " + std::to_string(i), 1, 1);
  ExpectFiguresAgainst(PeriodFiguresOf(files, longer, held), snapshot, longer);
  EXPECT_EQ(held, 5u);
}

TEST(SnapshotCursorTest, SameNameInItsOwnRecordIsTheSameUserAndMovedNamesakesAreLeftOut) {
  // Two records with one name: each matches its own record first.
  testing::MemoryFileSystem files;
  SimBbs bbs;
  bbs.Add("TWIN", 10, 0);
  bbs.Add("TWIN", 20, 0);
  TakeSnapshot(files, bbs, {2026, 12, 1});
  HistoryFile history = testing::OpenHistory(files, kPath);
  testing::PassBeside<UserCounters, int> cursor(history, 1);
  std::vector<std::pair<int, int>> got;
  const auto emit = [&](int record, const UserCounters& f) { got.push_back({record, f.timesOn}); };
  cursor.Take(1, Name("TWIN"), UserCounters{11, 0, 0, 0, 0}, 1, emit);
  cursor.Take(2, Name("TWIN"), UserCounters{25, 0, 0, 0, 0}, 2, emit);
  cursor.Finish(emit);
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 1}, {2, 5}}));

  // Namesakes that both moved cannot be told apart: both are left out, and
  // the users new in their slots count from zero.
  SimBbs moved;
  moved.Add("TWIN", 10, 0);
  moved.Add("TWIN", 20, 0);
  moved.Add("ZED", 1, 0);
  TakeSnapshot(files, moved, {2026, 12, 1});
  HistoryFile again = testing::OpenHistory(files, kPath);
  testing::PassBeside<UserCounters, int> later(again, 1);
  got.clear();
  later.Take(1, Name("ANN"), UserCounters{1, 0, 0, 0, 0}, 1, emit);
  later.Take(2, Name("BOB"), UserCounters{2, 0, 0, 0, 0}, 2, emit);
  later.Take(3, Name("TWIN"), UserCounters{12, 0, 0, 0, 0}, 3, emit);
  later.Take(4, Name("TWIN"), UserCounters{25, 0, 0, 0, 0}, 4, emit);
  later.Finish(emit);
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}}));
  EXPECT_EQ(later.leftOut(), 2);
}

// Users who share a name: a record in its own slot is its user; a moved
// record whose name is in the snapshot and the file exactly once is its user;
// any other moved record of a shared name is left out, never matched with a
// namesake's counters (which gave a growth of thousands to a user who had
// hardly called).
TEST(SnapshotCursorTest, ANameSharedInTheSnapshotOrTheFileLeavesItsMovedRecordsOut) {
  struct User {
    const char* name;
    std::uint16_t calls;
  };
  struct Case {
    const char* what;
    std::vector<User> snapshot;
    std::vector<User> now;
    // Calls grown, by record of `now`; -1: left out.
    std::vector<int> figures;
  };
  const Case cases[] = {
      {"one of two namesakes packed away",
       {{"ANN", 10}, {"JOHN DOE", 50}, {"BOB", 20}, {"JOHN DOE", 3000}, {"CAT", 30}},
       {{"ANN", 11}, {"BOB", 21}, {"JOHN DOE", 3001}, {"CAT", 31}},
       {1, 1, -1, 1}},
      {"the namesake in its own slot stays matched",
       {{"JOHN DOE", 50}, {"ANN", 10}, {"JOHN DOE", 3000}},
       {{"JOHN DOE", 51}, {"JOHN DOE", 3002}},
       {1, -1}},
      {"a new namesake of a user who stayed",
       {{"ANN", 10}, {"BOB", 20}},
       {{"ANN", 11}, {"BOB", 22}, {"BOB", 1}},
       {1, 2, -1}},
      {"a name new to the snapshot twice counts from zero",
       {{"ANN", 10}},
       {{"ANN", 11}, {"NEW", 4}, {"NEW", 5}},
       {1, 4, 5}},
      {"a name moved once, another doubled",
       {{"ANN", 10}, {"BOB", 20}, {"CAT", 30}},
       {{"CAT", 33}, {"ANN", 12}, {"ANN", 1}},
       {3, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::MemoryFileSystem files;
    testing::SnapshotContents contents;
    for (std::size_t i = 0; i < c.snapshot.size(); ++i) {
      const auto number = static_cast<std::uint32_t>(i + 1);
      contents.info.push_back({number, Name(c.snapshot[i].name), InfoCounters{}});
      contents.users.push_back(
          {number, Name(c.snapshot[i].name), UserCounters{c.snapshot[i].calls, 0, 0, 0, 0}});
    }
    HistoryHeader header;
    header.snapshots = {{2026, 12, 1}};
    header.period(Period::kWeek) = {PeriodStart(Period::kWeek, {2026, 12, 1}), 1};
    testing::WriteHistory(files, kPath, header, {contents});
    HistoryFile history = testing::OpenHistory(files, kPath);
    testing::PassBeside<UserCounters, int> pass(history, 1);
    std::vector<int> got(c.now.size(), -1);
    const auto emit = [&](int record, const UserCounters& f) {
      EXPECT_EQ(got[static_cast<std::size_t>(record - 1)], -1) << "record " << record << " twice";
      got[static_cast<std::size_t>(record - 1)] = f.timesOn;
    };
    for (std::size_t i = 0; i < c.now.size(); ++i) {
      const int number = static_cast<int>(i + 1);
      pass.Take(static_cast<std::uint32_t>(number), Name(c.now[i].name),
                UserCounters{c.now[i].calls, 0, 0, 0, 0}, number, emit);
    }
    pass.Finish(emit);
    EXPECT_EQ(got, c.figures);
    EXPECT_EQ(pass.leftOut(), std::count(c.figures.begin(), c.figures.end(), -1));
  }
}

// A byte total that is no number ends the run with 75 when the pass reads it,
// in its own slot or not.
TEST(SnapshotCursorTest, AByteTotalThatIsNoNumberEndsTheRunWith75) {
  testing::MemoryFileSystem files;
  std::vector<std::pair<int, int>> got;
  const auto emit = [&](int record, const UserCounters& f) { got.push_back({record, f.timesOn}); };
  for (const char* passName : {"ANN", "BOB"}) {
    SCOPED_TRACE(passName);
    testing::SnapshotContents damaged;
    damaged.users.push_back(
        {1, Name("ANN"), UserCounters{10, 0, 0, std::numeric_limits<double>::infinity(), 0}});
    damaged.info.push_back({1, Name("ANN"), InfoCounters{}});
    HistoryHeader header;
    header.snapshots = {{2026, 12, 1}};
    header.period(Period::kWeek) = {PeriodStart(Period::kWeek, {2026, 12, 1}), 1};
    testing::WriteHistory(files, kPath, header, {damaged});
    HistoryFile bad = testing::OpenHistory(files, kPath);
    testing::PassBeside<UserCounters, int> refusing(bad, 1);
    try {
      refusing.Take(1, Name(passName), UserCounters{11, 0, 0, 0, 0}, 1, emit);
      ADD_FAILURE() << "a damaged record was taken";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), kPathFileAccess);
    }
  }
  EXPECT_TRUE(got.empty());
}

// USERS users told apart by name and city. Each case is a snapshot and the
// file a night later, every user's calls then and now; `want` is each file
// record's figure: its growth, -1 for a record left out. A snapshot with no
// city checks (from a version 2 history) tells users apart by name alone.
TEST(SnapshotCursorTest, UsersAreToldApartByNameAndCityThenByNameAlone) {
  struct Row {
    const char* name;
    const char* city;
    std::uint16_t calls;
  };
  struct Case {
    const char* what;
    bool cities;
    std::vector<Row> snapshot;
    std::vector<Row> file;
    std::vector<int> want;
    long leftOut;
  };
  const Case cases[] = {
      {"two JOHN DOEs, the first packed away: the second moves, known by its city",
       true,
       {{"JOHN DOE", "AKRON, OH", 50}, {"JOHN DOE", "BOISE, ID", 3000}, {"ANN", "X", 7}},
       {{"JOHN DOE", "BOISE, ID", 3001}, {"ANN", "X", 9}},
       {1, 2},
       0},
      // What the city check prevents: by name alone the slot decides, and the
      // second JOHN DOE is given the first one's counters.
      {"the same by name alone",
       false,
       {{"JOHN DOE", "AKRON, OH", 50}, {"JOHN DOE", "BOISE, ID", 3000}, {"ANN", "X", 7}},
       {{"JOHN DOE", "BOISE, ID", 3001}, {"ANN", "X", 9}},
       {2951, 2},
       0},
      {"a city edited in its slot: the name is once in each",
       true,
       {{"ANN", "AKRON, OH", 10}, {"BOB", "X", 5}},
       {{"ANN", "KENT, OH", 12}, {"BOB", "X", 6}},
       {2, 1},
       0},
      {"a city edited and moved, the name unique: still the same user",
       true,
       {{"GONE", "X", 1}, {"ANN", "AKRON, OH", 10}},
       {{"ANN", "KENT, OH", 14}},
       {4},
       0},
      {"a shared name whose city was edited and moved: left out, the other matched",
       true,
       {{"GONE", "X", 1}, {"JOHN DOE", "AKRON, OH", 10}, {"JOHN DOE", "BOISE, ID", 20}},
       {{"JOHN DOE", "KENT, OH", 11}, {"JOHN DOE", "BOISE, ID", 25}},
       {-1, 5},
       1},
      {"one name and city twice, shifted by a pack: the slot decides, the other is left out",
       true,
       {{"GONE", "X", 1}, {"JOHN DOE", "AKRON, OH", 10}, {"JOHN DOE", "AKRON, OH", 20}},
       {{"JOHN DOE", "AKRON, OH", 11}, {"JOHN DOE", "AKRON, OH", 25}},
       {-1, 15},
       1},
      {"one name and city twice, both moved: neither can be told",
       true,
       {{"GONE", "X", 1}, {"JOHN DOE", "AKRON, OH", 10}, {"JOHN DOE", "AKRON, OH", 20}},
       {{"JOHN DOE", "AKRON, OH", 11},
        {"OTHER", "X", 1},
        {"ANOTHER", "X", 2},
        {"JOHN DOE", "AKRON, OH", 25}},
       {-1, 1, 2, -1},
       2},
      {"an identity in its slot and its twin moved: the twin is left out",
       true,
       {{"JOHN DOE", "AKRON, OH", 10}, {"GONE", "X", 1}, {"JOHN DOE", "AKRON, OH", 20}},
       {{"JOHN DOE", "AKRON, OH", 11}, {"JOHN DOE", "AKRON, OH", 25}},
       {1, -1},
       1},
      {"a new user of a name not in the snapshot counts from zero",
       true,
       {{"ANN", "X", 10}},
       {{"NEW", "Y", 3}, {"ANN", "X", 11}},
       {3, 1},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto city = [](const char* text) {
      std::array<char, layout::kCityWidth> bytes;
      bytes.fill(' ');
      std::memcpy(bytes.data(), text, std::strlen(text));
      return CityCheck(bytes.data());
    };
    testing::MemoryFileSystem files;
    HistoryHeader header;
    header.snapshots = {{2026, 12, 1}};
    header.period(Period::kWeek) = {PeriodStart(Period::kWeek, {2026, 12, 1}), 1};
    header.citySnapshots = c.cities ? 1 : 0;
    testing::SnapshotContents contents;
    for (std::size_t i = 0; i < c.snapshot.size(); ++i) {
      const Row& row = c.snapshot[i];
      contents.users.push_back({static_cast<std::uint32_t>(i + 1), Name(row.name),
                                UserCounters{row.calls, 0, 0, 0, 0},
                                c.cities ? city(row.city) : 0});
    }
    testing::WriteHistory(files, kPath, header, {contents});
    HistoryFile history = testing::OpenHistory(files, kPath);
    testing::PassBeside<UserCounters, std::size_t> pass(history, 1);
    std::vector<int> got(c.file.size(), -1);
    const auto emit = [&](std::size_t record, const UserCounters& f) {
      EXPECT_EQ(got[record], -1) << "record " << record + 1 << " given twice";
      got[record] = f.timesOn;
    };
    for (std::size_t i = 0; i < c.file.size(); ++i) {
      const Row& row = c.file[i];
      pass.Take(static_cast<std::uint32_t>(i + 1), Name(row.name), city(row.city),
                UserCounters{row.calls, 0, 0, 0, 0}, i, emit);
    }
    pass.Finish(emit);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(pass.leftOut(), c.leftOut);
  }
}

}  // namespace
}  // namespace podium
