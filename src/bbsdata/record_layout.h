#pragma once

#include <cstddef>
#include <cstdint>

// Where the fields this program reads sit in the two PCBoard files. Every offset
// and width used to decode (and, in the test-file generator, to encode) a record
// is named here, so the layouts can be checked against one place.
namespace podium::layout {

// PCBoard USERS: fixed 400-byte records, no header; record n starts at (n-1)*400.
inline constexpr std::size_t kUsersRecordLength = 400;
inline constexpr std::size_t kNameOffset = 0;
inline constexpr std::size_t kNameWidth = 25;
inline constexpr std::size_t kCityOffset = 25;
inline constexpr std::size_t kCityWidth = 24;
inline constexpr std::size_t kLastDateOnOffset = 87;
inline constexpr std::size_t kLastDateOnWidth = 6;  // yymmdd
inline constexpr std::size_t kLastTimeOnOffset = 93;
inline constexpr std::size_t kLastTimeOnWidth = 5;        // hh:mm
inline constexpr std::size_t kSecurityLevelOffset = 107;  // one unsigned byte
inline constexpr std::size_t kTimesOnOffset = 108;        // unsigned 16-bit
inline constexpr std::size_t kUploadsOffset = 111;        // unsigned 16-bit
inline constexpr std::size_t kDownloadsOffset = 113;      // unsigned 16-bit
inline constexpr std::size_t kDownloadBytesOffset = 208;  // MbfDouble
inline constexpr std::size_t kUploadBytesOffset = 216;    // MbfDouble
inline constexpr std::size_t kMbfWidth = 8;
inline constexpr std::size_t kDeleteFlagOffset = 224;  // 'Y' = deleted

// PCBoard USERS.INF: a 16-byte header, tpaCount sections of 34 bytes, then user
// records of recordLength bytes each.
inline constexpr std::size_t kInfoHeaderLength = 16;
inline constexpr std::size_t kTpaCountOffset = 10;      // signed 16-bit
inline constexpr std::size_t kRecordLengthOffset = 12;  // signed 32-bit
inline constexpr std::size_t kTpaSectionLength = 34;
// The most TPA sections a header may announce; the run stops on a count outside
// 0 to this before it reads any record.
inline constexpr int kLargestTpaCount = 12;

// The part of a users-information record this program reads: its first 33 bytes.
inline constexpr std::size_t kInfoNameOffset = 0;
inline constexpr std::size_t kInfoNameWidth = 25;
inline constexpr std::size_t kMessagesReadOffset = 25;  // signed 32-bit
inline constexpr std::size_t kMessagesLeftOffset = 29;  // signed 32-bit
inline constexpr std::size_t kInfoUserLength = 33;

// Header, TPA sections and the 33 bytes read of a user record: the block each
// record read covers. A record length below it cannot hold a user record.
constexpr std::int64_t InfoBlockLength(std::int64_t tpaCount) {
  return static_cast<std::int64_t>(kInfoHeaderLength + kInfoUserLength) +
         static_cast<std::int64_t>(kTpaSectionLength) * tpaCount;
}

}  // namespace podium::layout
