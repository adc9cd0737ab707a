#pragma once

// Candidates given as number text, for the tests and benchmarks that write a
// table's value texts themselves: odd texts that read as 0, texts in exponent
// form, texts that read as equal numbers. Not for use in the program.

#include <string_view>

#include "ranking/rank_table.h"

namespace podium::testing {

// A candidate of a table that keeps no time or date.
inline void InsertText(RankTable& table, std::string_view valueText, std::string_view nameText) {
  table.InsertCandidate(valueText, nameText, std::string_view(), std::string_view());
}

// A candidate of the calls table, with the time and date of the last call.
inline void InsertText(RankTable& table, std::string_view valueText, std::string_view nameText,
                       std::string_view timeText, std::string_view dateText) {
  table.InsertCandidate(valueText, nameText, timeText, dateText);
}

}  // namespace podium::testing
