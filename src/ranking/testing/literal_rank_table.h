#pragma once

// The reference that the ranking tests and benchmarks measure RankTable against:
// the ordering written out the slow way it is defined. Slots hold texts only;
// every re-sort makes bubble passes over the pairs (i, i+1) for i = 0 up to the
// top count until a pass exchanges nothing, reading both texts of every pair back
// with TextToNumber and reporting every comparison. The record steps below feed
// it as the passes feed the real tables, each name in its display form. Not
// for use in the program.

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bbsdata/proper_case_name.h"
#include "bbsdata/user_record.h"
#include "numbers/number_text.h"
#include "ranking/rank_category.h"
#include "ranking/rank_table.h"

namespace podium::testing {

// Told of every comparison a re-sort makes, as the position number the screen
// shows as "Comparing : n".
using ComparingCallback = std::function<void(int position)>;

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

class LiteralRankTables {
 public:
  explicit LiteralRankTables(double topCount)
      : tables_(kRankCategoryCount, LiteralRankTable(topCount)) {}
  LiteralRankTable& operator[](RankCategory c) { return tables_[static_cast<std::size_t>(c)]; }

 private:
  std::vector<LiteralRankTable> tables_;
};

// The name a record's candidates show: its display form.
template <std::size_t Width>
std::string ShownName(const std::array<char, Width>& stored) {
  std::string name(stored.data(), Width);
  ProperCaseName(name);
  return name;
}

inline void LiteralRankInfoRecord(LiteralRankTables& tables, const InfoUserRecord& record,
                                  const ComparingCallback& showComparing) {
  const std::string name = ShownName(record.name);
  tables[RankCategory::kMessagesRead].InsertCandidate(
      NumberToText(record.messagesRead, NumberKind::kSingle), name, std::string_view(),
      std::string_view(), showComparing);
  tables[RankCategory::kMessagesLeft].InsertCandidate(
      NumberToText(record.messagesLeft, NumberKind::kSingle), name, std::string_view(),
      std::string_view(), showComparing);
}

inline void LiteralRankUsersRecord(LiteralRankTables& tables, const UserRecord& record,
                                   double slToExc, const ComparingCallback& showComparing) {
  const std::string name = ShownName(record.name);
  if (!(slToExc > 0 && record.securityLevel >= slToExc)) {
    tables[RankCategory::kDownloadBytes].InsertCandidate(
        NumberToText(record.downloadBytes, NumberKind::kDouble), name, std::string_view(),
        std::string_view(), showComparing);
    tables[RankCategory::kDownloadCount].InsertCandidate(
        NumberToText(record.downloads, NumberKind::kInteger), name, std::string_view(),
        std::string_view(), showComparing);
  }
  tables[RankCategory::kUploadBytes].InsertCandidate(
      NumberToText(record.uploadBytes, NumberKind::kDouble), name, std::string_view(),
      std::string_view(), showComparing);
  tables[RankCategory::kUploadCount].InsertCandidate(
      NumberToText(record.uploads, NumberKind::kInteger), name, std::string_view(),
      std::string_view(), showComparing);
  tables[RankCategory::kTimesOn].InsertCandidate(
      NumberToText(record.timesOn, NumberKind::kInteger), name,
      {record.lastTimeOn.data(), record.lastTimeOn.size()},
      {record.lastDateOn.data(), record.lastDateOn.size()}, showComparing);
}

}  // namespace podium::testing
