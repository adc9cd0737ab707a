#include "history/closing_tables.h"

#include <algorithm>
#include <cstring>

#include "bbsdata/little_endian.h"
#include "history/history_codec.h"
#include "history/history_layout.h"
#include "platform/message_path.h"
#include "platform/run_failure.h"

namespace podium::closing_codec {

namespace {

using namespace history_layout;
namespace le = little_endian;
using history_codec::LoadDate;
using history_codec::StoreDate;

constexpr const char* kPeriodNames[kPeriodCount] = {"week", "month", "year"};

[[noreturn]] void Damaged(const std::string& path, const std::string& what) {
  throw RunFailure(kPathFileAccess,
                   MessagePath(path) + ": damaged history file: closing tables: " + what);
}

void StoreText(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width,
               const std::string& text) {
  if (text.size() > width) {
    throw RunFailure(kInternalError, "history writer: closing text '" + text + "' too long");
  }
  le::StoreU8(bytes, offset, static_cast<std::uint8_t>(text.size()));
  std::memcpy(bytes.data() + offset + 1, text.data(), text.size());
}

bool LoadText(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width,
              std::string& text) {
  const std::size_t length = le::LoadU8(bytes, offset);
  if (length > width) return false;
  const auto* begin = bytes.data() + offset + 1;
  text.assign(reinterpret_cast<const char*>(begin), length);
  // The rest of the field is zero, and a text holds no control bytes.
  return std::all_of(begin + length, begin + width, [](std::uint8_t b) { return b == 0; }) &&
         std::none_of(text.begin(), text.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

bool AllZero(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to) {
  return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                     bytes.begin() + static_cast<std::ptrdiff_t>(to),
                     [](std::uint8_t b) { return b == 0; });
}

}  // namespace

std::uint32_t RecordCount(const ClosingPeriods& periods) {
  std::uint32_t count = 0;
  for (const ClosingTables& period : periods) {
    if (!period.closed) continue;
    ++count;
    for (const auto& table : period.tables) count += static_cast<std::uint32_t>(table.size());
  }
  return count;
}

std::vector<std::uint8_t> EncodeRecords(const ClosingPeriods& periods) {
  std::vector<std::uint8_t> bytes(std::size_t{RecordCount(periods)} * kClosingRecordLength, 0);
  std::size_t at = 0;
  const auto next = [&] {
    const std::span<std::uint8_t> record(bytes.data() + at, kClosingRecordLength);
    at += kClosingRecordLength;
    return record;
  };
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    const ClosingTables& period = periods[p];
    if (!period.closed) continue;
    const std::span<std::uint8_t> dates = next();
    le::StoreU8(dates, kClosingPeriodOffset, static_cast<std::uint8_t>(p));
    le::StoreU8(dates, kClosingKindOffset, kClosingDatesKind);
    StoreDate(dates, kClosingFromOffset, period.from);
    StoreDate(dates, kClosingToOffset, period.to);
    for (std::size_t t = 0; t < period.tables.size(); ++t) {
      if (period.tables[t].size() > kClosingPlaces) {
        throw RunFailure(kInternalError, "history writer: more closing places than the file keeps");
      }
      for (std::size_t place = 0; place < period.tables[t].size(); ++place) {
        const ClosingPlace& held = period.tables[t][place];
        const std::span<std::uint8_t> record = next();
        le::StoreU8(record, kClosingPeriodOffset, static_cast<std::uint8_t>(p));
        le::StoreU8(record, kClosingKindOffset, static_cast<std::uint8_t>(t));
        le::StoreU8(record, kClosingPlaceOffset, static_cast<std::uint8_t>(place));
        StoreText(record, kClosingValueOffset, kClosingValueWidth, held.valueText);
        StoreText(record, kClosingNameOffset, kClosingNameWidth, held.nameText);
        StoreText(record, kClosingTimeOffset, kClosingTimeWidth, held.timeText);
        StoreText(record, kClosingDateOffset, kClosingDateWidth, held.dateText);
      }
    }
  }
  return bytes;
}

ClosingPeriods DecodeRecords(std::span<const std::uint8_t> bytes, const std::string& path) {
  ClosingPeriods periods;
  int lastPeriod = -1;  // of the last dates record
  for (std::size_t at = 0; at + kClosingRecordLength <= bytes.size(); at += kClosingRecordLength) {
    const std::span<const std::uint8_t> record = bytes.subspan(at, kClosingRecordLength);
    const std::string which = "record " + std::to_string(at / kClosingRecordLength + 1);
    const unsigned p = le::LoadU8(record, kClosingPeriodOffset);
    const unsigned kind = le::LoadU8(record, kClosingKindOffset);
    const unsigned place = le::LoadU8(record, kClosingPlaceOffset);
    if (p >= kPeriodCount || kind > kClosingDatesKind || record[3] != 0 ||
        !AllZero(record, kClosingDateOffset + 1 + kClosingDateWidth, kClosingRecordLength)) {
      Damaged(path, which + " is of no period and table");
    }
    ClosingTables& period = periods[p];
    if (kind == kClosingDatesKind) {
      if (static_cast<int>(p) <= lastPeriod || place != 0 ||
          !AllZero(record, kClosingToOffset + kDateWidth, kClosingRecordLength)) {
        Damaged(path, which + ": the " + kPeriodNames[p] + "'s dates out of order");
      }
      period.closed = true;
      period.from = LoadDate(record, kClosingFromOffset);
      period.to = LoadDate(record, kClosingToOffset);
      if (!IsValidDate(period.from) || !IsValidDate(period.to) ||
          DayNumber(period.to) < DayNumber(period.from)) {
        Damaged(path,
                which + ": the " + kPeriodNames[p] + "'s dates are no calendar dates in order");
      }
      lastPeriod = static_cast<int>(p);
      continue;
    }
    std::vector<ClosingPlace>& table = period.tables[kind];
    ClosingPlace held;
    if (static_cast<int>(p) != lastPeriod || place != table.size() || place >= kClosingPlaces ||
        !AllZero(record, kClosingFromOffset, kClosingValueOffset)) {
      Damaged(path, which + ": a place of the " + kPeriodNames[p] + " out of order");
    }
    if (!LoadText(record, kClosingValueOffset, kClosingValueWidth, held.valueText) ||
        !LoadText(record, kClosingNameOffset, kClosingNameWidth, held.nameText) ||
        !LoadText(record, kClosingTimeOffset, kClosingTimeWidth, held.timeText) ||
        !LoadText(record, kClosingDateOffset, kClosingDateWidth, held.dateText) ||
        held.valueText.empty()) {
      Damaged(path, which + ": a text of the " + kPeriodNames[p] + " is damaged");
    }
    table.push_back(std::move(held));
  }
  return periods;
}

}  // namespace podium::closing_codec
