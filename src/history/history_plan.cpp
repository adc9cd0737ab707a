#include "history/history_plan.h"

#include <algorithm>

namespace podium {

HistoryPlan PlanHistory(const HistoryHeader& found, const std::array<bool, kPeriodCount>& asked,
                        const CalendarDate& today) {
  HistoryPlan plan;
  std::array<bool, kPeriodCount> begins{};  // takes tonight's snapshot
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    PeriodPlan& period = plan.periods[p];
    period.asked = asked[p];
    const PeriodEntry& entry = found.periods[p];
    if (!period.asked) {
      continue;
    }
    if (entry.snapshot == 0) {
      begins[p] = true;
      continue;
    }
    const CalendarDate taken = found.snapshots[static_cast<std::size_t>(entry.snapshot - 1)];
    const auto countFrom = [&] {
      if (std::find(plan.figureSnapshots.begin(), plan.figureSnapshots.end(), entry.snapshot) ==
          plan.figureSnapshots.end()) {
        plan.figureSnapshots.push_back(entry.snapshot);
      }
    };
    switch (StandingOfSnapshot(static_cast<Period>(p), taken, today)) {
      case SnapshotStanding::kCurrent:
        period.countsFrom = entry.snapshot;
        countFrom();
        break;
      case SnapshotStanding::kFuture:
        period.clockSetBack = true;
        begins[p] = true;
        break;
      case SnapshotStanding::kOlder:
        period.closesFrom = entry.snapshot;
        countFrom();
        begins[p] = true;
        break;
    }
  }
  plan.takesSnapshot = std::find(begins.begin(), begins.end(), true) != begins.end();
  if (!plan.takesSnapshot) {
    return plan;
  }
  // The snapshots kept are those of the periods that do not begin tonight, in
  // their old order; tonight's comes last.
  std::vector<int> renumbered(found.snapshots.size() + 1, 0);
  for (std::size_t s = 1; s <= found.snapshots.size(); ++s) {
    for (std::size_t p = 0; p < kPeriodCount; ++p) {
      if (!begins[p] && found.periods[p].snapshot == static_cast<int>(s) && renumbered[s] == 0) {
        plan.copiedFrom.push_back(static_cast<int>(s));
        plan.next.snapshots.push_back(found.snapshots[s - 1]);
        renumbered[s] = static_cast<int>(plan.next.snapshots.size());
        if (found.HoldsCities(static_cast<int>(s))) {
          plan.next.citySnapshots |= 1u << (renumbered[s] - 1);
        }
      }
    }
  }
  plan.copiedFrom.push_back(0);
  plan.next.snapshots.push_back(today);
  const int tonight = static_cast<int>(plan.next.snapshots.size());
  plan.next.citySnapshots |= 1u << (tonight - 1);
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    const PeriodEntry& entry = found.periods[p];
    PeriodEntry& next = plan.next.periods[p];
    if (begins[p]) {
      next = {PeriodStart(static_cast<Period>(p), today), tonight};
    } else if (entry.snapshot != 0) {
      next = {entry.start, renumbered[static_cast<std::size_t>(entry.snapshot)]};
    }
  }
  return plan;
}

}  // namespace podium
