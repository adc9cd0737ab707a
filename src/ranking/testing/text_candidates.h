#pragma once

// Candidates given as number text, for the tests and benchmarks that write a
// table's value texts themselves: odd texts that read as 0, texts in exponent
// form, texts that read as equal numbers. The program inserts values with their
// kind (RankTable::InsertCandidate); a text goes in here exactly as given, the
// name too (it is not put into display form), and is ordered by what
// TextToNumber reads it as. Not for use in the program.

#include <string_view>

#include "numbers/number_text.h"
#include "platform/run_failure.h"
#include "ranking/rank_table.h"

namespace podium::testing {

class RankTableTexts {
 public:
  // Throws what TextToNumber throws (6, 13), and RunFailure(kInternalError)
  // for a text wider than its room, before changing anything.
  static void Insert(RankTable& table, std::string_view valueText, std::string_view nameText,
                     std::string_view timeText, std::string_view dateText) {
    const double read = TextToNumber(valueText);
    Given texts(valueText, nameText, timeText, dateText);
    table.Place(read, read, NumberKind::kDouble, texts, true, RankTable::kReadAsIs);
  }

 private:
  // Texts that go into a slot as they are shown.
  class Given {
   public:
    Given(std::string_view value, std::string_view name, std::string_view time,
          std::string_view date)
        : value_(value), name_(name), time_(time), date_(date), texts_(name_, time_, date_) {
      if (!decltype(CandidateTexts::valueText)::Fits(value)) {
        throw RunFailure(kInternalError, "value text wider than its room");
      }
    }
    void CopyTo(CandidateTexts& texts, bool callTexts) const {
      texts_.CopyTo(texts, callTexts);
      texts.valueText.Assign(value_);
      texts.asGiven = true;
    }
    int serial = -1;

   private:
    std::string_view value_;
    std::string_view name_;
    std::string_view time_;
    std::string_view date_;
    RecordTexts<std::string_view, std::string_view, std::string_view> texts_;
  };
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
