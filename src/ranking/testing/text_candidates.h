#pragma once

// Candidates given as number text, for the tests and benchmarks that write a
// table's value texts themselves: odd texts that read as 0, texts in exponent
// form, texts that read as equal numbers. The program inserts values with their
// kind (RankTable::InsertCandidate); a text goes in here exactly as given, the
// name too (it is not put into display form), and is ordered by what
// TextToNumber reads it as. Not for use in the program.

#include <string_view>

#include "numbers/number_text.h"
#include "ranking/rank_table.h"

namespace podium::testing {

class RankTableTexts {
 public:
  // Throws what TextToNumber throws (6, 13) before changing anything.
  static void Insert(RankTable& table, std::string_view valueText, std::string_view nameText,
                     std::string_view timeText, std::string_view dateText) {
    table.Insert(TextToNumber(valueText), [&](RankTable::Entry& entry) {
      RankTable::Overwrite(entry.texts.valueText, valueText);
      entry.textPending = false;
      entry.namePending = false;
      RankTable::Overwrite(entry.texts.nameText, nameText);
      RankTable::Overwrite(entry.texts.timeText, timeText);
      RankTable::Overwrite(entry.texts.dateText, dateText);
    });
  }
};

// A candidate of a table that keeps no time or date.
inline void InsertText(RankTable& table, std::string_view valueText, std::string_view nameText) {
  RankTableTexts::Insert(table, valueText, nameText, std::string_view(), std::string_view());
}

// A candidate of the calls table, with the time and date of the last call.
inline void InsertText(RankTable& table, std::string_view valueText, std::string_view nameText,
                       std::string_view timeText, std::string_view dateText) {
  RankTableTexts::Insert(table, valueText, nameText, timeText, dateText);
}

}  // namespace podium::testing
