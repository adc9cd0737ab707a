#pragma once

#include <cstdint>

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
  // The whole records the file holds, for the comparison of the two files.
  std::uint64_t wholeRecords = 0;
};

// The first pass: every users-information record, ranked by messages read and
// The second pass: every users-file record, ranked in the other five tables,
// after the warnings about its file, as the first pass gives them; `periods`
// takes them all as the first pass's did.
PassCounts UsersPass(RunContext& run, RankTables& tables, PeriodTops* periods);
PassCounts InfoPass(RunContext& run, const InfoHeader& header, RankTables& tables,
                    PeriodTops* periods);

// left. A file cut short or holding no record is warned about (Warn) first.
// Takes the diagnostic dump at record 1 when the command line asks for it.
// `periods`, when the run asks period tables, takes every record read, from the
// same bytes as the all-time tables, in the pass's own loop.

}  // namespace podium
