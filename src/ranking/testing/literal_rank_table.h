#pragma once

// The reference that the ranking tests and benchmarks measure RankTable against:
// the ordering written out the slow way it is defined. Slots hold texts only;
// every re-sort makes bubble passes over the pairs (i, i+1) for i = 0 up to the
// top count until a pass exchanges nothing, reading both texts of every pair back
// with TextToNumber and reporting every comparison. Not for use in the program.

#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "bulletin/number_text.h"
#include "ranking/rank_table.h"

namespace podium::testing {

class LiteralRankTable {
 public:
  // Slots 0 to topCount+2, rounded to nearest with halves to even.
  explicit LiteralRankTable(double topCount)
      : topCount_(topCount), slots_(static_cast<std::size_t>(std::nearbyint(topCount + 2)) + 1) {}

  void InsertCandidate(std::string_view valueText, std::string_view nameText,
                       std::string_view timeText, std::string_view dateText,
                       const ComparingCallback& showComparing) {
    RankSlot& insertion = slots_[static_cast<std::size_t>(std::nearbyint(topCount_))];
    insertion.valueText = valueText;
    insertion.nameText = nameText;
    insertion.timeText = timeText;
    insertion.dateText = dateText;
    ResortTable(showComparing);
  }

  const std::vector<RankSlot>& slots() const { return slots_; }

 private:
  void ResortTable(const ComparingCallback& showComparing) {
    bool exchanged = true;
    while (exchanged) {
      exchanged = false;
      for (int i = 0; i <= topCount_; ++i) {
        showComparing(i);
        const auto k = static_cast<std::size_t>(i);
        const double lower = TextToNumber(slots_[k + 1].valueText);
        const double upper = TextToNumber(slots_[k].valueText);
        if (lower > upper) {
          std::swap(slots_[k], slots_[k + 1]);
          exchanged = true;
        }
      }
    }
  }

  double topCount_;
  std::vector<RankSlot> slots_;
};

}  // namespace podium::testing
