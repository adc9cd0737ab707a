#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Where every field of the history file sits. The file is this program's own:
// a 64-byte header, then for each snapshot its USERS.INF section, then for each
// snapshot its USERS section, each section a 16-byte section header followed by
// fixed-size records in the BBS file's own record order. All numbers are
// little-endian; a date is a 16-bit year, then a month byte and a day byte.
namespace podium::history_layout {

// Readable in a dump, ends a DOS `type` at the Ctrl-Z, and shows at once a file
// that passed through a text-mode copy (the CR LF would change).
inline constexpr std::string_view kMagic{"PodiumHistory\r\n\x1a", 16};
inline constexpr std::uint16_t kFormatVersion = 1;

inline constexpr std::size_t kDateWidth = 4;
inline constexpr std::size_t kDateYearOffset = 0;   // unsigned 16-bit
inline constexpr std::size_t kDateMonthOffset = 2;  // one byte, 1 to 12
inline constexpr std::size_t kDateDayOffset = 3;    // one byte, 1 to 31

// The file header.
inline constexpr std::size_t kHeaderLength = 64;
inline constexpr std::size_t kMagicOffset = 0;
inline constexpr std::size_t kVersionOffset = 16;              // unsigned 16-bit
inline constexpr std::size_t kHeaderLengthOffset = 18;         // unsigned 16-bit, 64
inline constexpr std::size_t kSectionHeaderLengthOffset = 20;  // unsigned 16-bit, 16
inline constexpr std::size_t kSnapshotCountOffset = 22;        // one byte, 0 to 3
// Bytes 23 to 27 are zero.
// Three period slots (week, month, year in that order), 8 bytes each: the
// period's start date, then the number (1-based) of the snapshot its figures
// count from, 0 for a period the file holds nothing for; the rest zero. An
// empty slot is all zeros.
inline constexpr std::size_t kPeriodSlotsOffset = 28;
inline constexpr std::size_t kPeriodSlotLength = 8;
inline constexpr std::size_t kPeriodStartOffset = 0;     // a date
inline constexpr std::size_t kPeriodSnapshotOffset = 4;  // one byte
// Three snapshot slots, 4 bytes each: the date of the run that took snapshot
// 1, 2, 3; zeros past the snapshot count.
inline constexpr std::size_t kSnapshotSlotsOffset = 52;
inline constexpr std::size_t kSnapshotSlotLength = 4;
inline constexpr std::size_t kMostSnapshots = 3;

// A section header.
inline constexpr std::size_t kSectionHeaderLength = 16;
inline constexpr std::size_t kSectionTagOffset = 0;  // 4 characters
inline constexpr std::size_t kSectionTagWidth = 4;
inline constexpr std::string_view kInfoSectionTag{"INFO"};
inline constexpr std::string_view kUsersSectionTag{"USER"};
inline constexpr std::size_t kSectionSnapshotOffset = 4;       // one byte, 1-based
inline constexpr std::size_t kSectionRecordCountOffset = 8;    // unsigned 32-bit
inline constexpr std::size_t kSectionRecordLengthOffset = 12;  // unsigned 16-bit
// Bytes 5 to 7 and 14 to 15 are zero.

// Every record begins with the record number in its BBS file (1-based, rising
// strictly through the section) and the name as stored there.
inline constexpr std::size_t kRecordNumberOffset = 0;  // unsigned 32-bit
inline constexpr std::size_t kStoredNameOffset = 4;    // 25 bytes, as in the BBS file
inline constexpr std::size_t kStoredNameWidth = 25;

// A USERS.INF section record: the message counts as the file stores them.
inline constexpr std::size_t kInfoRecordLength = 37;
inline constexpr std::size_t kMessagesReadOffset = 29;  // signed 32-bit
inline constexpr std::size_t kMessagesLeftOffset = 33;  // signed 32-bit

// A USERS section record: the three counters as the file stores them and the
// two byte totals as the doubles their stored form reads as.
inline constexpr std::size_t kUsersRecordLength = 51;
inline constexpr std::size_t kTimesOnOffset = 29;        // unsigned 16-bit
inline constexpr std::size_t kUploadsOffset = 31;        // unsigned 16-bit
inline constexpr std::size_t kDownloadsOffset = 33;      // unsigned 16-bit
inline constexpr std::size_t kUploadBytesOffset = 35;    // IEEE 754 binary64
inline constexpr std::size_t kDownloadBytesOffset = 43;  // IEEE 754 binary64

}  // namespace podium::history_layout
