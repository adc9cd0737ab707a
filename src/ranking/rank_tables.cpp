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

namespace {

std::size_t TableIndex(RankCategory category) {
  const auto index = static_cast<int>(category);
  if (index < 0 || index >= kRankCategoryCount) {
    throw RunFailure(kInternalError, "no rank category " + std::to_string(index));
  }
  return static_cast<std::size_t>(index);
}

}  // namespace

RankTable& RankTables::operator[](RankCategory category) { return tables_[TableIndex(category)]; }

const RankTable& RankTables::operator[](RankCategory category) const {
  return tables_[TableIndex(category)];
}

}  // namespace podium
