#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "bbsdata/proper_case_name.h"
#include "config/settings.h"
#include "history/closing_tables.h"
#include "periods/place_bar.h"
#include "ranking/rank_category.h"

namespace podium {

// The rank tables of a period night, by slot: 0 to kPeriodCount - 1 the asked
// periods' (week, month, year), the next kPeriodCount the final tables of the
// periods that close tonight, kClosingPlaces places each. Beside each table,
// the bar of each of its categories (PlaceBar): a figure that cannot pass it
// is never given to the table. The settings must outlive it.
class PeriodTables {
 public:
  static constexpr std::size_t kSlots = 2 * kPeriodCount;

  explicit PeriodTables(const Settings& settings)
      : slToExc_(settings.slToExc), excludedNames_(settings) {}

  // Makes slot `slot`'s tables, of `places` places.
  void Make(std::size_t slot, double places) {
    tables_[slot].emplace(places);
    bars_[slot].assign(kRankCategoryCount, PlaceBar(tables_[slot]->places()));
  }
  // The tables of `slot`, or nullptr when not made.
  const RankTables* Tables(std::size_t slot) const {
    return tables_[slot] ? &*tables_[slot] : nullptr;
  }

  // The lowest bar of `category` in the tables of `slots`.
  double LowestBar(const std::vector<std::size_t>& slots, RankCategory category) const {
    double lowest = std::numeric_limits<double>::infinity();
    for (std::size_t slot : slots) {
      lowest = std::min(lowest, bars_[slot][Index(category)].value());
    }
    return lowest;
  }

  // Whether one of a record's figures (of `File`, period_file.h) passes the
  // bar of its table in one of `slots`. Asked of every record that grew past
  // a quick bar, so it is inline: Rank is called for the few that pass.
  template <class File>
  bool MayPass(const std::vector<std::size_t>& slots,
               const typename File::Counters& figures) const {
    if (!File::MayTakeAPlace(figures)) {
      return false;
    }
    const auto values = File::TableValues(figures);
    for (std::size_t slot : slots) {
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (bars_[slot][Index(File::kCategories[i])].Passes(values[i])) return true;
      }
    }
    return false;
  }

  // Ranks a record's figures in the tables of `slots`, by the all-time
  // tables' rules: an excluded record in none, the download tables by the
  // level rule. The bars take the values the tables order the figures by.
  // False when the record is excluded.
  template <class File>
  bool Rank(const std::vector<std::size_t>& slots, const typename File::Record& record,
            const typename File::Counters& figures) {
    if (File::Excluded(record, excludedNames_)) {
      return false;
    }
    const auto values = File::TableValues(figures);
    typename File::Record shown = record;
    ProperCaseName(shown.name);
    for (std::size_t slot : slots) {
      for (std::size_t i = 0; i < values.size(); ++i) {
        if (File::Competes(record, File::kCategories[i], slToExc_)) {
          PlaceBar& bar = bars_[slot][Index(File::kCategories[i])];
          if (bar.Passes(values[i])) bar.Note(values[i]);
        }
      }
      File::RankFigures(*tables_[slot], shown, figures, slToExc_);
    }
    return true;
  }

 private:
  static std::size_t Index(RankCategory category) { return static_cast<std::size_t>(category); }

  double slToExc_;
  ExcludedNames excludedNames_;
  std::array<std::optional<RankTables>, kSlots> tables_;
  // Each slot's bars, in the order of RankCategory.
  std::array<std::vector<PlaceBar>, kSlots> bars_;
};

}  // namespace podium
