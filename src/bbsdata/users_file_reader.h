#pragma once

#include <cstring>
#include <span>
#include <string>

#include "bbsdata/little_endian.h"
#include "bbsdata/mbf_double.h"
#include "bbsdata/read_window.h"
#include "bbsdata/record_layout.h"
#include "bbsdata/record_numbering.h"
#include "bbsdata/user_record.h"
#include "platform/files.h"

namespace podium {

// The PCBoard USERS file, read for the users pass: 400-byte records, no header.
// The file is the BBS's live user database, so it is opened read-only and never
// written; whatever its bytes hold decodes without failing.
class UsersFileReader {
 public:
  // Opens `path` with FileSystem::OpenRead (its failures: 52, 53 with nothing
  // created, 70, 75, 76) and counts the records once.
  UsersFileReader(FileSystem& files, const std::string& path)
      : window_(files.OpenRead(path)),
        recordCount_(SingleRecordCount(window_.length(), layout::kUsersRecordLength)) {}

  // File length / 400 in single precision, fraction kept: the pass reads records
  // n = 1, 2, ... while n <= recordCount(), so a partial record at the end is
  // never read, and the records remaining shown are recordCount() - n.
  double recordCount() const { return recordCount_; }
  // The file's length in bytes when it was opened.
  std::uint64_t fileLength() const { return window_.length(); }

  // Record n (n >= 1; RunFailure 51 otherwise), name as stored. Bytes past the
  // end of the file read as zero: the single-precision count of a huge file may
  // let n pass the exact quotient.
  // Inline, with the decoding, so that a pass's loop holds the whole of a
  // record's reading: called a million times a night, it would otherwise pay
  // each time for the call, for loading its constants again and for storing a
  // record only to load it back.
  UserRecord Read(long n) {
    const std::uint64_t start = RecordStart(n, layout::kUsersRecordLength);
    return Decode(
        window_.Bytes(start, layout::kUsersRecordLength).first<layout::kUsersRecordLength>());
  }

  // Fixed extent, so that every field's bounds check is decided at compile time.
  using Bytes = std::span<const std::uint8_t, layout::kUsersRecordLength>;

  // Record n's bytes as Read takes them, valid until the next read: for a
  // reader that needs only the name and the counters of most records (the
  // period figures), and decodes the rest of the few it ranks. Decoding every
  // field of every record took a fifth of that reader's instructions.
  Bytes RecordBytes(long n) {
    const std::uint64_t start = RecordStart(n, layout::kUsersRecordLength);
    return window_.Bytes(start, layout::kUsersRecordLength).first<layout::kUsersRecordLength>();
  }

  // The record's name as stored: its kNameWidth bytes.
  static const char* StoredNameOf(Bytes record) {
    return reinterpret_cast<const char*>(record.data()) + layout::kNameOffset;
  }
  // The record's city as stored: its kCityWidth bytes.
  static const char* StoredCityOf(Bytes record) {
    return reinterpret_cast<const char*>(record.data()) + layout::kCityOffset;
  }

  // The five counters alone, as Decode gives them.
  static UserCounters DecodeCounters(Bytes record) {
    using namespace layout;
    using little_endian::LoadU16;
    return UserCounters{
        .timesOn = LoadU16(record, kTimesOnOffset),
        .uploads = LoadU16(record, kUploadsOffset),
        .downloads = LoadU16(record, kDownloadsOffset),
        .uploadBytes = LoadMbf(record, kUploadBytesOffset),
        .downloadBytes = LoadMbf(record, kDownloadBytesOffset),
    };
  }

  // Each field is built as a value and the record made in one aggregate
  // initialisation: zero-filling a record first and then overwriting it cost a
  // third of the decoding.
  static UserRecord Decode(Bytes record) {
    using namespace layout;
    using little_endian::LoadU16;
    using little_endian::LoadU8;
    return UserRecord{
        .name = LoadTextField<kNameWidth>(record, kNameOffset),
        .city = LoadTextField<kCityWidth>(record, kCityOffset),
        .lastDateOn = LoadTextField<kLastDateOnWidth>(record, kLastDateOnOffset),
        .lastTimeOn = LoadTextField<kLastTimeOnWidth>(record, kLastTimeOnOffset),
        .securityLevel = LoadU8(record, kSecurityLevelOffset),
        .timesOn = LoadU16(record, kTimesOnOffset),
        .uploads = LoadU16(record, kUploadsOffset),
        .downloads = LoadU16(record, kDownloadsOffset),
        .downloadBytes = LoadMbf(record, kDownloadBytesOffset),
        .uploadBytes = LoadMbf(record, kUploadBytesOffset),
        .deleteFlag = LoadU8(record, kDeleteFlagOffset),
    };
  }

 private:
  static double LoadMbf(Bytes record, std::size_t offset) {
    little_endian::CheckField(record.size(), offset, layout::kMbfWidth);
    MbfDouble bytes;
    std::memcpy(bytes.data(), record.data() + offset, bytes.size());
    return MbfToDouble(bytes);
  }

  ReadWindow window_;
  double recordCount_;
};

}  // namespace podium
