#pragma once

#include <array>
#include <vector>

#include "history/history_records.h"
#include "history/period_dates.h"
#include "platform/clock.h"

namespace podium {

// What tonight's run does for one period.
struct PeriodPlan {
  bool asked = false;
  // The snapshot of the history as found (1-based) that tonight's figures count
  // from; 0 when tonight takes the period's snapshot, so its figures are all
  // zero: the first run of a period shows empty places.
  int countsFrom = 0;
  // The period's snapshot was dated after today (the clock was set back) and is
  // replaced as if a new period had begun; the run warns.
  bool clockSetBack = false;
  // The snapshot of the history as found (1-based) of the period that ended
  // before today: tonight, its first run of the new period, works out that
  // period's closing figures against it, before tonight's snapshot replaces
  // it. 0 when no period closes tonight (none yet, or the clock set back).
  int closesFrom = 0;
};

// What tonight's run does with the history, decided from its header and the
// run's date before either pass begins.
struct HistoryPlan {
  std::array<PeriodPlan, kPeriodCount> periods{};  // week, month, year

  // Tonight's counters become a snapshot that every period beginning tonight
  // shares: the history is written anew, `next` its header. Otherwise the
  // history stays as it is and `next` is unused.
  bool takesSnapshot = false;
  HistoryHeader next;
  // For each snapshot of `next`, the snapshot of the history as found that is
  // copied into it, or 0 for tonight's, which is always the last.
  std::vector<int> copiedFrom;

  // The snapshots of the history as found that figures count from, tonight's
  // or a closing period's, each once: periods that began with the same run
  // share one cursor per pass.
  std::vector<int> figureSnapshots;

  const PeriodPlan& period(Period p) const { return periods[static_cast<std::size_t>(p)]; }
};

// The plan for a run on `today` that asks for the periods marked in `asked`,
// given the header of the history as found (an empty header when there is no
// history file yet). A period not asked keeps its snapshot as it is, whatever
// its date. An asked period counts from its snapshot when that was taken in
// today's period; otherwise (none yet, an older period, or a date after today)
// tonight takes its snapshot. Requires a header that HeaderFault finds nothing
// wrong with, as HistoryFile gives.
HistoryPlan PlanHistory(const HistoryHeader& found, const std::array<bool, kPeriodCount>& asked,
                        const CalendarDate& today);

}  // namespace podium
