#pragma once

#include "bbsdata/info_file_reader.h"
#include "ranking/rank_category.h"
#include "run/run_context.h"

namespace podium {

// The first pass: every users-information record, ranked by messages read and
// left. Takes the diagnostic dump at record 1 when the command line asks for it.
void InfoPass(RunContext& run, const InfoHeader& header, RankTables& tables);

// The second pass: every users-file record, ranked in the other five tables.
void UsersPass(RunContext& run, RankTables& tables);

}  // namespace podium
