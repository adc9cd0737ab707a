#pragma once

#include <memory>

#include "bbsdata/info_file_reader.h"
#include "ranking/rank_category.h"
#include "run/pass_workers.h"
#include "run/period_tops.h"
#include "run/run_context.h"

namespace podium {

// How many records a pass read and how many of them took part in the ranking
// (neither excluded nor marked deleted), for the summary of a run.
struct PassCounts {
  long read = 0;
  long ranked = 0;
};

// The first pass: every users-information record, ranked by messages read and
// left. Takes the diagnostic dump at record 1 when the command line asks for it.
// `periods`, when the run asks period tables, takes every record read, on a
// thread of its own; on a night that writes no history that thread may still
// be going when the pass returns, and is left in `periodsGoingOn` for the
// users pass, which waits for it.
PassCounts InfoPass(RunContext& run, const InfoHeader& header, RankTables& tables,
                    PeriodTops* periods, std::unique_ptr<PassWorkers>& periodsGoingOn);

// The second pass: every users-file record, ranked in the other five tables.
// `infoPeriods`: the first pass's period thread, if still going; its failures
// come before any of this pass, which returns only once it has finished.
PassCounts UsersPass(RunContext& run, RankTables& tables, PeriodTops* periods = nullptr,
                     PassWorkers* infoPeriods = nullptr);

}  // namespace podium
