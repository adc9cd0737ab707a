// The history's pieces together, night after night, as a run uses them: the
// plan from the history found and the date, figures from each snapshot that
// counts, in step with both passes, and the next history written front to
// back (kept snapshots copied, tonight's appended as the passes read) when
// tonight takes a snapshot. The figures are checked against copies of the BBS
// kept on the nights each period began.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "history/history_file.h"
#include "history/history_plan.h"
#include "history/history_writer.h"
#include "history/snapshot_cursor.h"
#include "history/testing/history_test_support.h"
#include "platform/testing/doubles.h"

namespace podium {
namespace {

using testing::Name;

const std::string kPath = "podium.hist";

struct User {
  StoredName name;
  UserCounters users;
  InfoCounters info;
};
using Bbs = std::vector<User>;

std::string Key(const StoredName& name) { return std::string(name.data(), name.size()); }

struct Figures {
  std::array<std::map<std::string, UserCounters>, kPeriodCount> users;
  std::array<std::map<std::string, InfoCounters>, kPeriodCount> info;
  HistoryPlan plan;
};

// One pass's figures for every period that counts from a snapshot, and the
// records of tonight's snapshot written as the pass reads them.
template <class Counters, class FiguresOf>
void Pass(const Bbs& bbs, HistoryFile* found, const HistoryPlan& plan, HistoryWriter* writer,
          Counters User::*counters, FiguresOf figuresOf) {
  using Cursor = testing::PassBeside<Counters, std::uint32_t>;
  std::vector<std::pair<int, std::unique_ptr<Cursor>>> cursors;
  for (int s : plan.figureSnapshots) {
    cursors.emplace_back(s, std::make_unique<Cursor>(*found, s));
  }
  for (std::size_t i = 0; i < bbs.size(); ++i) {
    const auto number = static_cast<std::uint32_t>(i + 1);
    for (auto& [snapshot, cursor] : cursors) {
      const int s = snapshot;
      cursor->Take(number, bbs[i].name, bbs[i].*counters, number,
                   [&](std::uint32_t n, const auto& f) { figuresOf(s, Key(bbs[n - 1].name), f); });
    }
  }
  for (auto& [snapshot, cursor] : cursors) {
    const int s = snapshot;
    cursor->Finish([&](std::uint32_t n, const auto& f) { figuresOf(s, Key(bbs[n - 1].name), f); });
  }
  if (writer) {
    // The kept snapshots as read, then tonight's.
    std::vector<std::vector<SnapshotRecord<Counters>>> next;
    for (int from : plan.copiedFrom) {
      next.emplace_back();
      if (from == 0) {
        for (std::size_t i = 0; i < bbs.size(); ++i) {
          next.back().push_back({static_cast<std::uint32_t>(i + 1), bbs[i].name, bbs[i].*counters});
        }
        continue;
      }
      SnapshotStream<Counters> stream(*found, from);
      SnapshotRecord<Counters> record;
      while (stream.Next(record)) next.back().push_back(record);
    }
    testing::WriteFileSnapshots(*writer, next);
  }
}

Figures RunNight(testing::MemoryFileSystem& files, const Bbs& bbs, const CalendarDate& today,
                 const std::array<bool, kPeriodCount>& asked) {
  std::optional<HistoryFile> found;
  if (files.files.count(kPath)) found.emplace(testing::OpenHistory(files, kPath));
  Figures figures;
  figures.plan = PlanHistory(found ? found->header() : HistoryHeader{}, asked, today);
  const HistoryPlan& plan = figures.plan;
  std::unique_ptr<ReplacementFile> out;
  std::optional<HistoryWriter> writer;
  if (plan.takesSnapshot) {
    out = files.BeginReplace(kPath);
    writer.emplace(*out, plan.next);
  }
  HistoryFile* history = found ? &*found : nullptr;
  HistoryWriter* next = writer ? &*writer : nullptr;
  Pass(bbs, history, plan, next, &User::info,
       [&](int s, const std::string& name, const InfoCounters& f) {
         for (std::size_t p = 0; p < kPeriodCount; ++p) {
           if (plan.periods[p].countsFrom == s) figures.info[p][name] = f;
         }
       });
  Pass(bbs, history, plan, next, &User::users,
       [&](int s, const std::string& name, const UserCounters& f) {
         for (std::size_t p = 0; p < kPeriodCount; ++p) {
           if (plan.periods[p].countsFrom == s) figures.users[p][name] = f;
         }
       });
  if (writer) {
    writer->Finish();
    out->Commit();
  }
  return figures;
}

void Grow(Bbs& bbs, int night) {
  for (std::size_t i = 0; i < bbs.size(); ++i) {
    const int k = static_cast<int>(i) * 7 + night;
    if (k % 3 == 0) continue;  // not every user calls every night
    bbs[i].users.timesOn = static_cast<std::uint16_t>(bbs[i].users.timesOn + 1 + k % 2);
    bbs[i].users.downloads = static_cast<std::uint16_t>(bbs[i].users.downloads + k % 4);
    bbs[i].users.downloadBytes += 1e6 * (k % 5) + 0.5;
    bbs[i].info.messagesRead += k % 9;
  }
}

TEST(HistoryNightsTest, EachPeriodCountsFromTheFirstRunOnOrAfterItsStartAcrossWeeksMonthsAndYears) {
  testing::MemoryFileSystem files;
  Bbs bbs;
  for (int i = 0; i < 40; ++i) {
    bbs.push_back({Name("CALLER " + std::to_string(i)),
                   {static_cast<std::uint16_t>(i), 0, 0, 0, 0},
                   {i * 10, 0}});
  }
  struct NightPlan {
    CalendarDate today;
    std::array<bool, kPeriodCount> asked;
  };
  const NightPlan nights[] = {
      {{2026, 12, 26}, {true, true, false}},  // Saturday: the first run
      {{2026, 12, 27}, {true, true, false}},
      {{2026, 12, 28}, {true, true, false}},  // Monday: a new week
      {{2026, 12, 31}, {true, true, true}},   // the year asked first on its last day
      {{2027, 1, 1}, {true, true, true}},     // month and year begin, the week goes on
      {{2027, 1, 2}, {false, true, false}},   // the week's snapshot kept though not asked
      {{2027, 1, 3}, {true, true, true}},
      {{2027, 1, 4}, {true, false, true}},  // Monday
      {{2027, 1, 31}, {true, true, true}},
      {{2027, 2, 1}, {true, true, true}},  // a Monday and the 1st: week and month together
      {{2027, 2, 2}, {true, true, true}},
  };
  std::array<std::optional<Bbs>, kPeriodCount> periodStart;  // the BBS as each snapshot found it
  std::array<CalendarDate, kPeriodCount> periodTaken{};
  int night = 0;
  for (const NightPlan& n : nights) {
    SCOPED_TRACE(std::to_string(n.today.year) + "-" + std::to_string(n.today.month) + "-" +
                 std::to_string(n.today.day));
    Grow(bbs, ++night);
    if (night == 3) bbs.push_back({Name("NEWCOMER"), {4, 0, 0, 0, 0}, {9, 0}});
    if (night == 6) bbs[5].users.timesOn = 1;                     // the SysOp reset a counter
    if (night == 8) bbs.erase(bbs.begin() + 2, bbs.begin() + 4);  // packed: the rest move up
    const Figures figures = RunNight(files, bbs, n.today, n.asked);
    for (std::size_t p = 0; p < kPeriodCount; ++p) {
      SCOPED_TRACE("period " + std::to_string(p));
      const PeriodPlan& plan = figures.plan.periods[p];
      if (!n.asked[p]) {
        EXPECT_TRUE(figures.users[p].empty());
        continue;
      }
      const bool begins =
          !periodStart[p] || !IsSameDate(PeriodStart(static_cast<Period>(p), periodTaken[p]),
                                         PeriodStart(static_cast<Period>(p), n.today));
      EXPECT_EQ(plan.countsFrom == 0, begins);
      if (plan.countsFrom == 0) {
        // Tonight's snapshot: the period's first run shows empty places.
        periodStart[p] = bbs;
        periodTaken[p] = n.today;
        EXPECT_TRUE(figures.users[p].empty());
        EXPECT_TRUE(figures.info[p].empty());
        continue;
      }
      ASSERT_TRUE(periodStart[p].has_value());
      ASSERT_EQ(figures.users[p].size(), bbs.size());
      ASSERT_EQ(figures.info[p].size(), bbs.size());
      for (const User& user : bbs) {
        UserCounters then{};
        InfoCounters thenInfo{};
        for (const User& old : *periodStart[p]) {
          if (old.name == user.name) {
            then = old.users;
            thenInfo = old.info;
          }
        }
        const UserCounters& got = figures.users[p].at(Key(user.name));
        EXPECT_EQ(got.timesOn, PeriodFigures(user.users, then).timesOn) << Key(user.name);
        EXPECT_EQ(got.downloadBytes, PeriodFigures(user.users, then).downloadBytes);
        EXPECT_EQ(figures.info[p].at(Key(user.name)).messagesRead,
                  PeriodFigures(user.info, thenInfo).messagesRead);
      }
    }
  }
  // The periods' own starts, as the last history holds them.
  HistoryFile last = testing::OpenHistory(files, kPath);
  EXPECT_TRUE(IsSameDate(last.header().period(Period::kWeek).start, {2027, 2, 1}));
  EXPECT_TRUE(IsSameDate(last.header().period(Period::kMonth).start, {2027, 2, 1}));
  EXPECT_TRUE(IsSameDate(last.header().period(Period::kYear).start, {2027, 1, 1}));
  EXPECT_EQ(last.header().snapshots.size(), 2u);
}

}  // namespace
}  // namespace podium
