#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "history/closing_tables.h"
#include "history/history_file.h"
#include "history/history_plan.h"
#include "history/history_writer.h"
#include "periods/file_periods.h"
#include "periods/period_file.h"
#include "periods/period_options.h"
#include "periods/period_tables.h"
#include "platform/files.h"
#include "ranking/rank_category.h"

namespace podium {

// Opens the history at `path` for reading: nothing when there is none yet (a
// first run), RunFailure 75 naming the path when the file is damaged, of another
// format version or no history file, 76 when its directory is missing.
std::optional<HistoryFile> OpenHistoryIfExists(FileSystem& files, const std::string& path);

// The period tables of one run and the history they count from, fed by both
// passes record by record (info(), then users(): FilePeriods). Figures are
// ranked for the records that are not excluded, in each asked period that
// counts from a snapshot; a period whose first run is tonight keeps empty
// tables. The settings must outlive it. On a night that takes a snapshot the
// new history is written as the passes read, kept snapshots copied, and
// published with the bulletins.
class PeriodTops {
 public:
  // Opens the history (OpenHistoryIfExists) and plans the run on `today`; a
  // snapshot dated after today is replaced with a line to `warn`. On a snapshot
  // night begins the history's replacement (nothing is published yet).
  PeriodTops(FileSystem& files, const PeriodOptions& options, const Settings& settings,
             const CalendarDate& today, const std::function<void(const std::string&)>& warn);

  // The information pass's side, then the users pass's.
  FilePeriods<InfoPeriodFile>& info() { return *info_; }
  FilePeriods<UsersPeriodFile>& users() { return *users_; }
  // After both passes: tonight's closings into the history's final tables,
  // and the last tables asked.
  void EndPasses();

  // After both passes: the tables of period `period` (week, month, year), or
  // nullptr when it is not asked.
  const RankTables* Tables(std::size_t period) const { return tables_.Tables(period); }
  // After EndPasses: the final tables of the last period `period` that
  // ended, with tonight's top count, when its last bulletin is asked (nullptr
  // otherwise). Tonight, the first run of a new period, works them out: the
  // growth from the ended period's first run to tonight's, ranked by
  // tonight's exclusions and SL rule. Any other night reads them from the
  // history; empty places until the period has closed once.
  const RankTables* LastTables(std::size_t period) const {
    return lastTables_[period] ? &*lastTables_[period] : nullptr;
  }
  // The final tables as the history keeps them (closed false until the
  // period has closed once).
  const ClosingTables& Closing(std::size_t period) const { return closing_[period]; }
  // After both passes: closes the history as read (a system that cannot rename
  // over an open file can then replace it) and gives the new history, written
  // in full, for publishing with the bulletins; none when tonight takes no
  // snapshot.
  std::vector<ReplacementFile*> FinishHistory();

  const HistoryPlan& plan() const { return plan_; }
  // After both passes: the records each period (week, month, year) left out
  // since their users' names are shared and cannot be told apart.
  const std::array<long, kPeriodCount>& leftOut() const { return leftOut_; }
  // Whether tonight writes a new history.
  bool WritesHistory() const { return writer_.has_value(); }

 private:
  PeriodOptions options_;
  double topCount_;
  CalendarDate today_;
  std::optional<HistoryFile> found_;
  HistoryPlan plan_;
  PeriodTables tables_;
  std::unique_ptr<ReplacementFile> out_;
  std::optional<HistoryWriter> writer_;
  std::array<long, kPeriodCount> leftOut_{};
  std::optional<FilePeriods<InfoPeriodFile>> info_;
  std::optional<FilePeriods<UsersPeriodFile>> users_;
  // The history's final tables, tonight's closings put in.
  ClosingPeriods closing_;
  std::array<std::optional<RankTables>, kPeriodCount> lastTables_;
};

}  // namespace podium
