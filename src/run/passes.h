#pragma once

#include <cstdint>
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
  // The whole records the file holds, for the comparison of the two files.
  std::uint64_t wholeRecords = 0;
};

// The threads that work out a night's period figures, each over one file,
// which it reads for itself. Made by the passes; to be destroyed before the
// period tables they work on. `users` waits on `info`, so it goes first.
struct PeriodThreads {
  std::unique_ptr<PassWorkers> info;
  std::unique_ptr<PassWorkers> users;
};

// The first pass: every users-information record, ranked by messages read and
// left. A file cut short or holding no record is warned about (Warn) first. Takes the diagnostic dump at record 1 when the command line asks for it.
// `periods`, when the run asks period tables, takes every record read, on a
// thread of its own. On a night that writes no history the users file's
// figures start on their thread with this pass, and this file's may still be
// going when it returns: the users pass waits for both.
PassCounts InfoPass(RunContext& run, const InfoHeader& header, RankTables& tables,
                    PeriodTops* periods, PeriodThreads& threads);

// The second pass: every users-file record, ranked in the other five tables,
// after the warnings about its file, as the first pass gives them;
// `periods` takes them all as the first pass's did. Failures of the first
// pass's period thread come before any of this pass, which returns only once
// every period thread has finished.
PassCounts UsersPass(RunContext& run, RankTables& tables, PeriodTops* periods,
                     PeriodThreads& threads);

}  // namespace podium
