#pragma once

#include <vector>

#include "bulletin/bulletin_writer.h"
#include "bulletin/output_check.h"
#include "periods/period_options.h"
#include "periods/period_tops.h"

namespace podium {

// The files a run with period options writes besides the five: each asked
// period's combined bulletin and its four topic files, then the history. None
// when no period is asked.
std::vector<NamedOutput> PeriodOutputs(const PeriodOptions& options);

// After both passes: what each asked period's bulletins hold.
std::vector<PeriodBulletins> PeriodBulletinsOf(const PeriodTops& periods,
                                               const PeriodOptions& options);

}  // namespace podium
