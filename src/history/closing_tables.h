#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "history/period_dates.h"
#include "platform/clock.h"

namespace podium {

// One place of a closed period's table, as its bulletin showed it: the texts
// a rank table's slot holds.
struct ClosingPlace {
  std::string valueText;
  std::string nameText;
  std::string timeText;  // the calls table only
  std::string dateText;  // the calls table only

  bool operator==(const ClosingPlace&) const = default;
};

// The final tables of a period that ended: the growth from its first run to
// the first run of the next period, ranked that night, with both nights'
// dates. `closed` is false until the period has closed once.
struct ClosingTables {
  bool closed = false;
  CalendarDate from{};  // the period's first run
  CalendarDate to{};    // the run that closed it
  // In the order of RankCategory; at most kClosingPlaces places each, in rank
  // order.
  std::array<std::vector<ClosingPlace>, 7> tables;

  bool operator==(const ClosingTables& other) const {
    return closed == other.closed && IsSameDate(from, other.from) && IsSameDate(to, other.to) &&
           tables == other.tables;
  }
};
using ClosingPeriods = std::array<ClosingTables, kPeriodCount>;  // week, month, year

// How many places of each closing table the history keeps: the largest top
// count, so that any later night's top count can show them.
inline constexpr std::size_t kClosingPlaces = 50;

namespace closing_codec {

// The closing section's records: for each closed period a record of its
// dates, then one record per place (history_layout.h).
std::vector<std::uint8_t> EncodeRecords(const ClosingPeriods& periods);
// Reads them back; RunFailure 75 naming `path` for records that break the
// format's rules. `bytes` holds whole records.
ClosingPeriods DecodeRecords(std::span<const std::uint8_t> bytes, const std::string& path);
// The number of records EncodeRecords gives.
std::uint32_t RecordCount(const ClosingPeriods& periods);

}  // namespace closing_codec

}  // namespace podium
