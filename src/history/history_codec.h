#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "bbsdata/little_endian.h"
#include "history/history_layout.h"
#include "history/history_records.h"

// Encoding and decoding of the history file's header and records, field by
// field at the offsets of history_layout.h.
namespace podium::history_codec {

using HeaderBytes = std::array<std::uint8_t, history_layout::kHeaderLength>;

// Throws RunFailure 75 naming `path` when the header's format version is not
// the one this program reads.
void CheckFormatVersion(std::span<const std::uint8_t, history_layout::kHeaderLength> bytes,
                        const std::string& path);

// Requires a header that passes HeaderFault (RunFailure 51 otherwise).
HeaderBytes EncodeHeader(const HistoryHeader& header);

// A date in its 4 bytes at `offset` (history_layout.h), unchecked.
void StoreDate(std::span<std::uint8_t> bytes, std::size_t offset, const CalendarDate& date);
CalendarDate LoadDate(std::span<const std::uint8_t> bytes, std::size_t offset);

// The header the bytes hold. Throws RunFailure 75 naming `path` and what is
// wrong: not a history file (no magic text), another format version, or a
// header that breaks a rule of HeaderFault.
HistoryHeader DecodeHeader(std::span<const std::uint8_t, history_layout::kHeaderLength> bytes,
                           const std::string& path);

// What is wrong with `header`, or an empty text: at most three snapshots, each
// taken on a valid date; every period's snapshot among them, and its start the
// start of the period of the day that snapshot was taken; no snapshot that no
// period counts from.
std::string HeaderFault(const HistoryHeader& header);

// The unsigned field of `Width` bytes at `Offset` of a fixed-size record, its
// bounds checked when compiled: the passes load the counters of a record per
// snapshot for each of theirs, and a run-time check there is a call whenever
// the compiler declines to inline it.
template <std::size_t Offset, std::size_t Width, std::size_t Extent>
inline std::uint64_t LoadFixed(std::span<const std::uint8_t, Extent> bytes) {
  static_assert(Width <= 8 && Offset + Width <= Extent);
  std::uint64_t value = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&value, bytes.data() + Offset, Width);
  } else {
    for (std::size_t i = 0; i < Width; ++i) {
      value |= std::uint64_t{bytes[Offset + i]} << (8 * i);
    }
  }
  return value;
}

// The same the other way: `value` into the field.
template <std::size_t Offset, std::size_t Width, std::size_t Extent>
inline void StoreFixed(std::span<std::uint8_t, Extent> bytes, std::uint64_t value) {
  static_assert(Width <= 8 && Offset + Width <= Extent);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(bytes.data() + Offset, &value, Width);
  } else {
    for (std::size_t i = 0; i < Width; ++i) {
      bytes[Offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
  }
}

// The counters' layout of each BBS file, and the tags of its sections.
template <class Counters>
struct SectionFormat;

// Inline, with fixed-extent spans, so that the bounds checks of every field
// are decided at compile time: a pass decodes the counters of one record per
// snapshot for each of its own.
template <>
struct SectionFormat<InfoCounters> {
  static constexpr std::string_view kNamesTag = history_layout::kInfoNamesTag;
  static constexpr std::string_view kCountersTag = history_layout::kInfoCountersTag;
  static constexpr std::string_view kExceptionsTag = history_layout::kInfoExceptionsTag;
  static constexpr std::size_t kCountersLength = history_layout::kInfoCountersLength;
  static constexpr const char* kName = "USERS.INF";
  using Bytes = std::span<std::uint8_t, kCountersLength>;
  using ConstBytes = std::span<const std::uint8_t, kCountersLength>;

  static void Encode(const InfoCounters& counters, Bytes bytes) {
    using namespace history_layout;
    StoreFixed<kMessagesReadOffset, 4>(bytes, static_cast<std::uint32_t>(counters.messagesRead));
    StoreFixed<kMessagesLeftOffset, 4>(bytes, static_cast<std::uint32_t>(counters.messagesLeft));
  }
  static InfoCounters Decode(ConstBytes bytes) {
    using namespace history_layout;
    return InfoCounters{
        .messagesRead = static_cast<std::int32_t>(LoadFixed<kMessagesReadOffset, 4>(bytes)),
        .messagesLeft = static_cast<std::int32_t>(LoadFixed<kMessagesLeftOffset, 4>(bytes))};
  }
  static bool IsPlausible(const InfoCounters&) { return true; }
  // The length of a record of counters in a file of `version`.
  static constexpr std::size_t RecordLength(int) { return kCountersLength; }
};

template <>
struct SectionFormat<UserCounters> {
  static constexpr std::string_view kNamesTag = history_layout::kUsersNamesTag;
  static constexpr std::string_view kCountersTag = history_layout::kUsersCountersTag;
  static constexpr std::string_view kExceptionsTag = history_layout::kUsersExceptionsTag;
  static constexpr std::size_t kCountersLength = history_layout::kUsersCountersLength;
  static constexpr const char* kName = "USERS";
  using Bytes = std::span<std::uint8_t, kCountersLength>;
  using ConstBytes = std::span<const std::uint8_t, kCountersLength>;

  static void Encode(const UserCounters& counters, Bytes bytes) {
    using namespace history_layout;
    StoreFixed<kTimesOnOffset, 2>(bytes, counters.timesOn);
    StoreFixed<kUploadsOffset, 2>(bytes, counters.uploads);
    StoreFixed<kDownloadsOffset, 2>(bytes, counters.downloads);
    StoreFixed<kUploadBytesOffset, 8>(bytes, std::bit_cast<std::uint64_t>(counters.uploadBytes));
    StoreFixed<kDownloadBytesOffset, 8>(bytes,
                                        std::bit_cast<std::uint64_t>(counters.downloadBytes));
  }
  static UserCounters Decode(ConstBytes bytes) {
    using namespace history_layout;
    return UserCounters{
        .timesOn = static_cast<std::uint16_t>(LoadFixed<kTimesOnOffset, 2>(bytes)),
        .uploads = static_cast<std::uint16_t>(LoadFixed<kUploadsOffset, 2>(bytes)),
        .downloads = static_cast<std::uint16_t>(LoadFixed<kDownloadsOffset, 2>(bytes)),
        .uploadBytes = std::bit_cast<double>(LoadFixed<kUploadBytesOffset, 8>(bytes)),
        .downloadBytes = std::bit_cast<double>(LoadFixed<kDownloadBytesOffset, 8>(bytes))};
  }
  // Byte totals come from MBF doubles, always finite: anything else was not
  // written by this program.
  static bool IsPlausible(const UserCounters& counters) {
    return std::isfinite(counters.uploadBytes) && std::isfinite(counters.downloadBytes);
  }
  // From version 3 the counters go on with the city check.
  static constexpr std::size_t RecordLength(int version) {
    return version >= 3 ? kCountersLength + history_layout::kCityCheckLength : kCountersLength;
  }
};

using SectionHeaderBytes = std::array<std::uint8_t, history_layout::kSectionHeaderLength>;

struct SectionHeader {
  std::string tag;
  int snapshot = 0;
  std::uint32_t recordCount = 0;
  std::size_t recordLength = 0;
};

SectionHeaderBytes EncodeSectionHeader(std::string_view tag, int snapshot,
                                       std::uint32_t recordCount, std::size_t recordLength);
// The fields as stored, and whether the bytes the format keeps zero are zero.
SectionHeader DecodeSectionHeader(std::span<const std::uint8_t> bytes, bool& reservedZero);

}  // namespace podium::history_codec
