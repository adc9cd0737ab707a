/*
 * Builds one table for each rank category, all with the same top count, and turns a category
 * without a table into RunFailure(kInternalError).
 */
#include <string>

#include "platform/run_failure.h"
#include "ranking/rank_category.h"

namespace podium {

RankTables::RankTables(double topCount) {
  tables_.reserve(kRankCategoryCount);
  for (int i = 0; i < kRankCategoryCount; ++i) {
    tables_.emplace_back(topCount);
  }
}

void RankTables::NoSuchCategory(RankCategory category) {
  throw RunFailure(kInternalError,
                   "no rank category " + std::to_string(static_cast<int>(category)));
}

}  // namespace podium
