#include "bbsdata/users_file_reader.h"

#include <algorithm>
#include <array>
#include <span>

#include "bbsdata/little_endian.h"
#include "bbsdata/mbf_double.h"
#include "bbsdata/record_layout.h"
#include "bbsdata/record_numbering.h"

namespace podium {

namespace {

using Bytes = std::span<const std::uint8_t>;

template <std::size_t kWidth>
void CopyText(Bytes record, std::size_t offset, std::array<char, kWidth>& text) {
  little_endian::CheckField(record.size(), offset, kWidth);
  std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(offset), kWidth, text.begin());
}

double LoadMbf(Bytes record, std::size_t offset) {
  little_endian::CheckField(record.size(), offset, layout::kMbfWidth);
  MbfDouble bytes;
  std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(offset), bytes.size(), bytes.begin());
  return MbfToDouble(bytes);
}

UserRecord DecodeUserRecord(Bytes record) {
  using namespace layout;
  using little_endian::LoadU16;
  using little_endian::LoadU8;
  UserRecord user;
  CopyText(record, kNameOffset, user.name);
  CopyText(record, kCityOffset, user.city);
  CopyText(record, kLastDateOnOffset, user.lastDateOn);
  CopyText(record, kLastTimeOnOffset, user.lastTimeOn);
  user.securityLevel = LoadU8(record, kSecurityLevelOffset);
  user.timesOn = LoadU16(record, kTimesOnOffset);
  user.uploads = LoadU16(record, kUploadsOffset);
  user.downloads = LoadU16(record, kDownloadsOffset);
  user.downloadBytes = LoadMbf(record, kDownloadBytesOffset);
  user.uploadBytes = LoadMbf(record, kUploadBytesOffset);
  user.deleteFlag = LoadU8(record, kDeleteFlagOffset);
  return user;
}

}  // namespace

UsersFileReader::UsersFileReader(FileSystem& files, const std::string& path)
    : window_(files.OpenRead(path)),
      recordCount_(SingleRecordCount(window_.length(), layout::kUsersRecordLength)) {}

UserRecord UsersFileReader::Read(long n) {
  const std::uint64_t start = RecordStart(n, layout::kUsersRecordLength);
  return DecodeUserRecord(window_.Bytes(start, layout::kUsersRecordLength));
}

}  // namespace podium
