#include "bbsdata/users_file_reader.h"

#include <array>
#include <cstring>
#include <span>

#include "bbsdata/little_endian.h"
#include "bbsdata/mbf_double.h"
#include "bbsdata/record_layout.h"
#include "bbsdata/record_numbering.h"

namespace podium {

namespace {

// Fixed extent, so that every field's bounds check is decided at compile time.
using Bytes = std::span<const std::uint8_t, layout::kUsersRecordLength>;

double LoadMbf(Bytes record, std::size_t offset) {
  little_endian::CheckField(record.size(), offset, layout::kMbfWidth);
  MbfDouble bytes;
  std::memcpy(bytes.data(), record.data() + offset, bytes.size());
  return MbfToDouble(bytes);
}

// Each field is built as a value and the record made in one aggregate
// initialisation: zero-filling a record first and then overwriting it cost a
// third of the decoding.
UserRecord DecodeUserRecord(Bytes record) {
  using namespace layout;
  using little_endian::LoadText;
  using little_endian::LoadU16;
  using little_endian::LoadU8;
  return UserRecord{
      .name = LoadText<kNameWidth>(record, kNameOffset),
      .city = LoadText<kCityWidth>(record, kCityOffset),
      .lastDateOn = LoadText<kLastDateOnWidth>(record, kLastDateOnOffset),
      .lastTimeOn = LoadText<kLastTimeOnWidth>(record, kLastTimeOnOffset),
      .securityLevel = LoadU8(record, kSecurityLevelOffset),
      .timesOn = LoadU16(record, kTimesOnOffset),
      .uploads = LoadU16(record, kUploadsOffset),
      .downloads = LoadU16(record, kDownloadsOffset),
      .downloadBytes = LoadMbf(record, kDownloadBytesOffset),
      .uploadBytes = LoadMbf(record, kUploadBytesOffset),
      .deleteFlag = LoadU8(record, kDeleteFlagOffset),
  };
}

}  // namespace

UsersFileReader::UsersFileReader(FileSystem& files, const std::string& path)
    : window_(files.OpenRead(path)),
      recordCount_(SingleRecordCount(window_.length(), layout::kUsersRecordLength)) {}

UserRecord UsersFileReader::Read(long n) {
  const std::uint64_t start = RecordStart(n, layout::kUsersRecordLength);
  return DecodeUserRecord(
      window_.Bytes(start, layout::kUsersRecordLength).first<layout::kUsersRecordLength>());
}

}  // namespace podium
