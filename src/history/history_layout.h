#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Where every field of the history file sits. The file is this program's own:
// a 64-byte header, then the USERS.INF sections, then the USERS sections. Each
// section is a 16-byte section header followed by fixed-size records. All
// numbers are little-endian; a date is a 16-bit year, then a month byte and a
// day byte.
//
// A user's name is the one thing in a snapshot that is nearly always the same
// as in every other snapshot, and the most bytes of it. So each BBS file's
// names are kept once, with the newest snapshot: for each of the two files,
//   - a names section: for each record of the newest snapshot (the last), in
//     the BBS file's record order, the stored name and that snapshot's
//     counters;
//   - then, for each older snapshot 1, 2, ..., a counters section (the
//     counters of each of its records, in record order) followed by its
//     exceptions section: the record number (rising) and stored name of each
//     of its records whose name is not the names section's record of that
//     number, or that lies past the names section's end.
// A record's number is its place in its section (1-based), as in the BBS file.
// The newest snapshot's names and counters share a record so that the night
// that takes it writes the file front to back as the passes read.
namespace podium::history_layout {

// Readable in a dump, ends a DOS `type` at the Ctrl-Z, and shows at once a file
// that passed through a text-mode copy (the CR LF would change).
inline constexpr std::string_view kMagic{"PodiumHistory\r\n\x1a", 16};
// The version this program writes, and the oldest it still reads. Version 2
// is version 3 without the USERS identity checks (see below): its files are
// read as they are and written anew as version 3 on the next night that
// writes the history.
inline constexpr std::uint16_t kFormatVersion = 3;
inline constexpr std::uint16_t kOldestFormatVersion = 2;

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
// Bit s - 1 set: the USERS records of snapshot s carry their city check
// (version 3; a snapshot copied from a version 2 file has none, and zeros
// there). No bit past the snapshot count; zero in version 2.
inline constexpr std::size_t kCitySnapshotsOffset = 23;  // one byte
// Bytes 24 to 27 are zero.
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
inline constexpr std::string_view kInfoNamesTag{"INFN"};
inline constexpr std::string_view kInfoCountersTag{"INFC"};
inline constexpr std::string_view kInfoExceptionsTag{"INFX"};
inline constexpr std::string_view kUsersNamesTag{"USRN"};
inline constexpr std::string_view kUsersCountersTag{"USRC"};
inline constexpr std::string_view kUsersExceptionsTag{"USRX"};
inline constexpr std::size_t kSectionSnapshotOffset = 4;       // one byte, 1-based
inline constexpr std::size_t kSectionRecordCountOffset = 8;    // unsigned 32-bit
inline constexpr std::size_t kSectionRecordLengthOffset = 12;  // unsigned 16-bit
// Bytes 5 to 7 and 14 to 15 are zero.

inline constexpr std::size_t kStoredNameWidth = 25;  // as in the BBS file

// A names section record: the stored name, then the counters.
inline constexpr std::size_t kNameOffset = 0;
inline constexpr std::size_t kNamedCountersOffset = kStoredNameWidth;

// An exceptions section record.
inline constexpr std::size_t kExceptionRecordLength = 4 + kStoredNameWidth;
inline constexpr std::size_t kExceptionNumberOffset = 0;  // unsigned 32-bit
inline constexpr std::size_t kExceptionNameOffset = 4;

// The counters of a USERS.INF record, as the file stores them.
inline constexpr std::size_t kInfoCountersLength = 8;
inline constexpr std::size_t kMessagesReadOffset = 0;  // signed 32-bit
inline constexpr std::size_t kMessagesLeftOffset = 4;  // signed 32-bit

// The counters of a USERS record: the three counts as the file stores them
// and the two byte totals as the doubles their stored form reads as.
inline constexpr std::size_t kUsersCountersLength = 22;
inline constexpr std::size_t kTimesOnOffset = 0;         // unsigned 16-bit
inline constexpr std::size_t kUploadsOffset = 2;         // unsigned 16-bit
inline constexpr std::size_t kDownloadsOffset = 4;       // unsigned 16-bit
inline constexpr std::size_t kUploadBytesOffset = 6;     // IEEE 754 binary64
inline constexpr std::size_t kDownloadBytesOffset = 14;  // IEEE 754 binary64
// From version 3 a USERS record of every section that holds counters goes on
// with a 32-bit check of the record's stored city (CityCheck in
// history_records.h), the second half of the user's identity: a record is the
// same user as a snapshot's when both the name and the city check agree.
inline constexpr std::size_t kCityCheckOffset = kUsersCountersLength;  // unsigned 32-bit
inline constexpr std::size_t kCityCheckLength = 4;

// From version 3, after the USERS sections, when the file holds a snapshot:
// the closing section (tag kClosingTag, snapshot byte 0), the final tables of
// the periods that have closed (closing_tables.h). For each closed period
// (week, month, year in that order) a dates record, then its places, table
// by table in the order of the seven tables, each in rank order. Every
// record is kClosingRecordLength bytes; a text is a length byte and then its
// bytes, the rest of its field zero.
inline constexpr std::string_view kClosingTag{"LAST"};
inline constexpr std::size_t kClosingRecordLength = 96;
inline constexpr std::size_t kClosingPeriodOffset = 0;  // one byte, 0 to 2
// One byte: 0 to 6 a place of that table, kClosingDatesKind the dates record.
inline constexpr std::size_t kClosingKindOffset = 1;
inline constexpr std::uint8_t kClosingDatesKind = 7;
inline constexpr std::size_t kClosingPlaceOffset = 2;  // one byte, 0-based, rising by one
// Byte 3 is zero. A dates record: the first run's date, then the closing
// run's, the rest zero. A place record: the four texts.
inline constexpr std::size_t kClosingFromOffset = 4;
inline constexpr std::size_t kClosingToOffset = 8;
inline constexpr std::size_t kClosingValueOffset = 12;  // 1 + 23 bytes
inline constexpr std::size_t kClosingValueWidth = 23;
inline constexpr std::size_t kClosingNameOffset = 36;  // 1 + 31 bytes
inline constexpr std::size_t kClosingNameWidth = 31;
inline constexpr std::size_t kClosingTimeOffset = 68;  // 1 + 7 bytes
inline constexpr std::size_t kClosingTimeWidth = 7;
inline constexpr std::size_t kClosingDateOffset = 76;  // 1 + 11 bytes
inline constexpr std::size_t kClosingDateWidth = 11;
// Bytes 88 to 95 are zero.

}  // namespace podium::history_layout
