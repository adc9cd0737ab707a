#pragma once

#include <array>
#include <bit>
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

// The record layout of each kind of section.
template <class Counters>
struct SectionFormat;

// The stored name into a record's bytes, as it was read: no byte order.
inline void StoreName(std::span<std::uint8_t> bytes, const StoredName& name) {
  using namespace history_layout;
  little_endian::CheckField(bytes.size(), kStoredNameOffset, kStoredNameWidth);
  std::memcpy(bytes.data() + kStoredNameOffset, name.data(), kStoredNameWidth);
}

// Inline, with fixed-extent spans, so that the bounds checks of every field
// are decided at compile time: a pass decodes one record per snapshot for
// each of its own.
template <>
struct SectionFormat<InfoCounters> {
  static constexpr std::string_view kTag = history_layout::kInfoSectionTag;
  static constexpr std::size_t kRecordLength = history_layout::kInfoRecordLength;
  static constexpr const char* kName = "USERS.INF";
  using Bytes = std::span<std::uint8_t, kRecordLength>;
  using ConstBytes = std::span<const std::uint8_t, kRecordLength>;

  static void Encode(const InfoSnapshotRecord& record, Bytes bytes) {
    using namespace history_layout;
    namespace le = little_endian;
    le::StoreU32(bytes, kRecordNumberOffset, record.recordNumber);
    StoreName(bytes, record.name);
    le::StoreI32(bytes, kMessagesReadOffset, record.counters.messagesRead);
    le::StoreI32(bytes, kMessagesLeftOffset, record.counters.messagesLeft);
  }
  static InfoCounters DecodeCounters(ConstBytes bytes) {
    using namespace history_layout;
    namespace le = little_endian;
    return InfoCounters{
        .messagesRead = static_cast<std::int32_t>(LoadFixed<kMessagesReadOffset, 4>(bytes)),
        .messagesLeft = static_cast<std::int32_t>(LoadFixed<kMessagesLeftOffset, 4>(bytes))};
  }
  static InfoSnapshotRecord Decode(ConstBytes bytes) {
    using namespace history_layout;
    return InfoSnapshotRecord{
        .recordNumber = little_endian::LoadU32(bytes, kRecordNumberOffset),
        .name = LoadTextField<kStoredNameWidth>(bytes, kStoredNameOffset),
        .counters = DecodeCounters(bytes),
    };
  }
};

template <>
struct SectionFormat<UsersCounters> {
  static constexpr std::string_view kTag = history_layout::kUsersSectionTag;
  static constexpr std::size_t kRecordLength = history_layout::kUsersRecordLength;
  static constexpr const char* kName = "USERS";
  using Bytes = std::span<std::uint8_t, kRecordLength>;
  using ConstBytes = std::span<const std::uint8_t, kRecordLength>;

  static void Encode(const UsersSnapshotRecord& record, Bytes bytes) {
    using namespace history_layout;
    namespace le = little_endian;
    le::StoreU32(bytes, kRecordNumberOffset, record.recordNumber);
    StoreName(bytes, record.name);
    le::StoreU16(bytes, kTimesOnOffset, record.counters.timesOn);
    le::StoreU16(bytes, kUploadsOffset, record.counters.uploads);
    le::StoreU16(bytes, kDownloadsOffset, record.counters.downloads);
    le::StoreU64(bytes, kUploadBytesOffset,
                 std::bit_cast<std::uint64_t>(record.counters.uploadBytes));
    le::StoreU64(bytes, kDownloadBytesOffset,
                 std::bit_cast<std::uint64_t>(record.counters.downloadBytes));
  }
  static UsersCounters DecodeCounters(ConstBytes bytes) {
    using namespace history_layout;
    namespace le = little_endian;
    return UsersCounters{
        .timesOn = static_cast<std::uint16_t>(LoadFixed<kTimesOnOffset, 2>(bytes)),
        .uploads = static_cast<std::uint16_t>(LoadFixed<kUploadsOffset, 2>(bytes)),
        .downloads = static_cast<std::uint16_t>(LoadFixed<kDownloadsOffset, 2>(bytes)),
        .uploadBytes = std::bit_cast<double>(LoadFixed<kUploadBytesOffset, 8>(bytes)),
        .downloadBytes = std::bit_cast<double>(LoadFixed<kDownloadBytesOffset, 8>(bytes))};
  }
  static UsersSnapshotRecord Decode(ConstBytes bytes) {
    using namespace history_layout;
    return UsersSnapshotRecord{
        .recordNumber = little_endian::LoadU32(bytes, kRecordNumberOffset),
        .name = LoadTextField<kStoredNameWidth>(bytes, kStoredNameOffset),
        .counters = DecodeCounters(bytes),
    };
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
