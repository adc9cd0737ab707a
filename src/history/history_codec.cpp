#include "history/history_codec.h"

#include <algorithm>
#include <cstring>

#include "bbsdata/little_endian.h"
#include "platform/message_path.h"
#include "platform/run_failure.h"

namespace podium::history_codec {

namespace {

using namespace history_layout;
namespace le = little_endian;

// The field is checked first because subspan does not check its own bounds. A width of 0 counts as
// all zero.
bool AllZero(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width) {
  le::CheckField(bytes.size(), offset, width);
  const auto part = bytes.subspan(offset, width);
  return std::all_of(part.begin(), part.end(), [](std::uint8_t b) { return b == 0; });
}

std::string DateText(const CalendarDate& date) {
  return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
         std::to_string(date.day);
}

// The index is not checked, and its order must match the Period enumeration, since HeaderFault
// casts the same index to Period.
const char* PeriodName(std::size_t index) {
  static constexpr const char* kNames[kPeriodCount] = {"week", "month", "year"};
  return kNames[index];
}

[[noreturn]] void Damaged(const std::string& path, const std::string& what) {
  throw RunFailure(kPathFileAccess, MessagePath(path) + ": damaged history file: " + what);
}

}  // namespace

// The casts narrow without a range check. EncodeHeader passes only dates that HeaderFault has
// accepted as calendar dates.
void StoreDate(std::span<std::uint8_t> bytes, std::size_t offset, const CalendarDate& date) {
  le::StoreU16(bytes, offset + kDateYearOffset, static_cast<std::uint16_t>(date.year));
  le::StoreU8(bytes, offset + kDateMonthOffset, static_cast<std::uint8_t>(date.month));
  le::StoreU8(bytes, offset + kDateDayOffset, static_cast<std::uint8_t>(date.day));
}

CalendarDate LoadDate(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return CalendarDate{le::LoadU16(bytes, offset + kDateYearOffset),
                      le::LoadU8(bytes, offset + kDateMonthOffset),
                      le::LoadU8(bytes, offset + kDateDayOffset)};
}

std::string HeaderFault(const HistoryHeader& header) {
  if (header.snapshots.size() > kMostSnapshots) {
    return std::to_string(header.snapshots.size()) + " snapshots, at most 3 fit";
  }
  for (std::size_t s = 0; s < header.snapshots.size(); ++s) {
    if (!IsValidDate(header.snapshots[s])) {
      return "snapshot " + std::to_string(s + 1) + " dated " + DateText(header.snapshots[s]) +
             ", not a calendar date";
    }
  }
  if ((header.citySnapshots >> header.snapshots.size()) != 0) {
    return "city checks marked for a snapshot past the " + std::to_string(header.snapshots.size());
  }
  std::array<bool, kMostSnapshots> used{};
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    const PeriodEntry& entry = header.periods[p];
    if (entry.snapshot == 0) {
      continue;
    }
    if (entry.snapshot < 0 || static_cast<std::size_t>(entry.snapshot) > header.snapshots.size()) {
      return std::string("the ") + PeriodName(p) + " counts from snapshot " +
             std::to_string(entry.snapshot) + " of " + std::to_string(header.snapshots.size());
    }
    const CalendarDate taken = header.snapshots[static_cast<std::size_t>(entry.snapshot - 1)];
    if (!IsValidDate(entry.start) ||
        !IsSameDate(entry.start, PeriodStart(static_cast<Period>(p), taken))) {
      return std::string("the ") + PeriodName(p) + " starting " + DateText(entry.start) +
             " counts from a snapshot taken " + DateText(taken) + ", in another " + PeriodName(p);
    }
    used[static_cast<std::size_t>(entry.snapshot - 1)] = true;
  }
  for (std::size_t s = 0; s < header.snapshots.size(); ++s) {
    if (!used[s]) {
      return "no period counts from snapshot " + std::to_string(s + 1);
    }
  }
  return {};
}

HeaderBytes EncodeHeader(const HistoryHeader& header) {
  if (const std::string fault = HeaderFault(header); !fault.empty()) {
    throw RunFailure(kInternalError, "history header: " + fault);
  }
  HeaderBytes bytes{};
  std::memcpy(bytes.data() + kMagicOffset, kMagic.data(), kMagic.size());
  le::StoreU16(bytes, kVersionOffset, kFormatVersion);
  le::StoreU16(bytes, kHeaderLengthOffset, static_cast<std::uint16_t>(kHeaderLength));
  le::StoreU16(bytes, kSectionHeaderLengthOffset, static_cast<std::uint16_t>(kSectionHeaderLength));
  le::StoreU8(bytes, kSnapshotCountOffset, static_cast<std::uint8_t>(header.snapshots.size()));
  le::StoreU8(bytes, kCitySnapshotsOffset, static_cast<std::uint8_t>(header.citySnapshots));
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    const PeriodEntry& entry = header.periods[p];
    if (entry.snapshot != 0) {
      const std::size_t slot = kPeriodSlotsOffset + p * kPeriodSlotLength;
      StoreDate(bytes, slot + kPeriodStartOffset, entry.start);
      le::StoreU8(bytes, slot + kPeriodSnapshotOffset, static_cast<std::uint8_t>(entry.snapshot));
    }
  }
  for (std::size_t s = 0; s < header.snapshots.size(); ++s) {
    StoreDate(bytes, kSnapshotSlotsOffset + s * kSnapshotSlotLength, header.snapshots[s]);
  }
  return bytes;
}

void CheckFormatVersion(std::span<const std::uint8_t, kHeaderLength> bytes,
                        const std::string& path) {
  const std::uint16_t version = le::LoadU16(bytes, kVersionOffset);
  if (version < kOldestFormatVersion || version > kFormatVersion) {
    throw RunFailure(kPathFileAccess, MessagePath(path) + ": history file of format version " +
                                          std::to_string(version) +
                                          "; this Podium reads versions " +
                                          std::to_string(kOldestFormatVersion) + " to " +
                                          std::to_string(kFormatVersion));
  }
}

HistoryHeader DecodeHeader(std::span<const std::uint8_t, kHeaderLength> bytes,
                           const std::string& path) {
  if (std::memcmp(bytes.data() + kMagicOffset, kMagic.data(), kMagic.size()) != 0) {
    throw RunFailure(kPathFileAccess, MessagePath(path) + ": not a Podium history file");
  }
  CheckFormatVersion(bytes, path);
  if (le::LoadU16(bytes, kHeaderLengthOffset) != kHeaderLength ||
      le::LoadU16(bytes, kSectionHeaderLengthOffset) != kSectionHeaderLength) {
    Damaged(path, "header or section header length is not that of its format version");
  }
  const int version = le::LoadU16(bytes, kVersionOffset);
  const std::size_t snapshotCount = le::LoadU8(bytes, kSnapshotCountOffset);
  if (snapshotCount > kMostSnapshots) {
    Damaged(path, std::to_string(snapshotCount) + " snapshots, at most 3 fit");
  }
  // Version 2 keeps the city checks' byte zero with the rest.
  const std::size_t reservedFrom = version >= 3 ? kCitySnapshotsOffset + 1 : kCitySnapshotsOffset;
  bool reservedZero = AllZero(bytes, reservedFrom, kPeriodSlotsOffset - reservedFrom);
  HistoryHeader header;
  header.version = version;
  header.citySnapshots = version >= 3 ? le::LoadU8(bytes, kCitySnapshotsOffset) : 0;
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    const std::size_t slot = kPeriodSlotsOffset + p * kPeriodSlotLength;
    PeriodEntry& entry = header.periods[p];
    entry.snapshot = le::LoadU8(bytes, slot + kPeriodSnapshotOffset);
    if (entry.snapshot == 0) {
      reservedZero = reservedZero && AllZero(bytes, slot, kPeriodSlotLength);
      continue;
    }
    entry.start = LoadDate(bytes, slot + kPeriodStartOffset);
    reservedZero = reservedZero && AllZero(bytes, slot + kPeriodSnapshotOffset + 1,
                                           kPeriodSlotLength - kPeriodSnapshotOffset - 1);
  }
  for (std::size_t s = 0; s < kMostSnapshots; ++s) {
    const std::size_t slot = kSnapshotSlotsOffset + s * kSnapshotSlotLength;
    if (s < snapshotCount) {
      header.snapshots.push_back(LoadDate(bytes, slot));
    } else {
      reservedZero = reservedZero && AllZero(bytes, slot, kSnapshotSlotLength);
    }
  }
  if (!reservedZero) {
    Damaged(path, "header bytes that are always zero are not");
  }
  if (const std::string fault = HeaderFault(header); !fault.empty()) {
    Damaged(path, fault);
  }
  return header;
}

// The tag must have at least kSectionTagWidth characters, as that many are copied whatever its
// size. The snapshot number must fit in one byte and the record length in two.
SectionHeaderBytes EncodeSectionHeader(std::string_view tag, int snapshot,
                                       std::uint32_t recordCount, std::size_t recordLength) {
  SectionHeaderBytes bytes{};
  std::memcpy(bytes.data() + kSectionTagOffset, tag.data(), kSectionTagWidth);
  le::StoreU8(bytes, kSectionSnapshotOffset, static_cast<std::uint8_t>(snapshot));
  le::StoreU32(bytes, kSectionRecordCountOffset, recordCount);
  le::StoreU16(bytes, kSectionRecordLengthOffset, static_cast<std::uint16_t>(recordLength));
  return bytes;
}

SectionHeader DecodeSectionHeader(std::span<const std::uint8_t> bytes, bool& reservedZero) {
  le::CheckField(bytes.size(), 0, kSectionHeaderLength);
  // Three bytes after the snapshot number and two after the record length are kept zero. The
  // result is handed back rather than thrown, so the caller can name the section in its failure.
  reservedZero = AllZero(bytes, kSectionSnapshotOffset + 1, 3) &&
                 AllZero(bytes, kSectionRecordLengthOffset + 2, 2);
  return SectionHeader{
      .tag = std::string(reinterpret_cast<const char*>(bytes.data()) + kSectionTagOffset,
                         kSectionTagWidth),
      .snapshot = le::LoadU8(bytes, kSectionSnapshotOffset),
      .recordCount = le::LoadU32(bytes, kSectionRecordCountOffset),
      .recordLength = le::LoadU16(bytes, kSectionRecordLengthOffset),
  };
}

}  // namespace podium::history_codec
