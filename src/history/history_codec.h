#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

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

// The record layout of each kind of section.
template <class Counters>
struct SectionFormat;

template <>
struct SectionFormat<InfoCounters> {
  static constexpr std::string_view kTag = history_layout::kInfoSectionTag;
  static constexpr std::size_t kRecordLength = history_layout::kInfoRecordLength;
  static constexpr const char* kName = "USERS.INF";
  static void Encode(const InfoSnapshotRecord& record, std::span<std::uint8_t> bytes);
  static InfoSnapshotRecord Decode(std::span<const std::uint8_t> bytes);
};

template <>
struct SectionFormat<UsersCounters> {
  static constexpr std::string_view kTag = history_layout::kUsersSectionTag;
  static constexpr std::size_t kRecordLength = history_layout::kUsersRecordLength;
  static constexpr const char* kName = "USERS";
  static void Encode(const UsersSnapshotRecord& record, std::span<std::uint8_t> bytes);
  static UsersSnapshotRecord Decode(std::span<const std::uint8_t> bytes);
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
