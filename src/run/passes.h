#pragma once

#include "bbsdata/info_file_reader.h"
#include "periods/period_tops.h"
#include "ranking/rank_category.h"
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
// `periods`, when the run asks period tables, takes every record read, from the
// same bytes as the all-time tables, in the pass's own loop.
PassCounts InfoPass(RunContext& run, const InfoHeader& header, RankTables& tables,
                    PeriodTops* periods);

// The second pass: every users-file record, ranked in the other five tables;
// `periods` takes them all as the first pass's did.
PassCounts UsersPass(RunContext& run, RankTables& tables, PeriodTops* periods);

}  // namespace podium
