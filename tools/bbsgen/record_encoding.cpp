#include "record_encoding.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "bbsdata/little_endian.h"
#include "bbsdata/mbf_double.h"
#include "bbsdata/record_layout.h"

namespace bbsgen {

namespace {

using namespace podium::layout;
namespace le = podium::little_endian;

template <std::size_t kWidth>
void PutText(std::span<std::uint8_t> bytes, std::size_t offset,
             const std::array<char, kWidth>& text) {
  le::CheckField(bytes.size(), offset, kWidth);
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

void PutMbf(std::span<std::uint8_t> bytes, std::size_t offset, double value) {
  le::CheckField(bytes.size(), offset, kMbfWidth);
  const podium::MbfDouble mbf = podium::DoubleToMbf(value);
  std::copy(mbf.begin(), mbf.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace

void EncodeUserRecord(const podium::UserRecord& user, std::span<std::uint8_t> record) {
  le::CheckField(record.size(), 0, kUsersRecordLength);
  std::fill_n(record.begin(), kSecurityLevelOffset, std::uint8_t{' '});
  std::fill(record.begin() + kSecurityLevelOffset, record.end(), std::uint8_t{0});
  PutText(record, kNameOffset, user.name);
  PutText(record, kCityOffset, user.city);
  PutText(record, kLastDateOnOffset, user.lastDateOn);
  PutText(record, kLastTimeOnOffset, user.lastTimeOn);
  record[kSecurityLevelOffset] = user.securityLevel;
  le::StoreU16(record, kTimesOnOffset, user.timesOn);
  le::StoreU16(record, kUploadsOffset, user.uploads);
  le::StoreU16(record, kDownloadsOffset, user.downloads);
  PutMbf(record, kDownloadBytesOffset, user.downloadBytes);
  PutMbf(record, kUploadBytesOffset, user.uploadBytes);
  record[kDeleteFlagOffset] = user.deleteFlag;
}

std::vector<std::uint8_t> EncodeInfoPreamble(std::int16_t tpaCount, std::int32_t recordLength) {
  const std::size_t sections = static_cast<std::size_t>(std::max<std::int16_t>(tpaCount, 0));
  std::vector<std::uint8_t> bytes(kInfoHeaderLength + kTpaSectionLength * sections, 0);
  le::StoreU16(bytes, kTpaCountOffset, static_cast<std::uint16_t>(tpaCount));
  le::StoreI32(bytes, kRecordLengthOffset, recordLength);
  for (std::size_t i = 0; i < sections; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "TPA%02zu", (i + 1) % 100);
    const std::string_view text(name);
    std::copy(
        text.begin(), text.end(),
        bytes.begin() + static_cast<std::ptrdiff_t>(kInfoHeaderLength + kTpaSectionLength * i));
  }
  return bytes;
}

void EncodeInfoRecord(const GeneratedUser& user, std::span<std::uint8_t> record) {
  const std::size_t length = record.size();
  std::array<std::uint8_t, kInfoUserLength> head{};
  PutText(head, kInfoNameOffset, user.record.name);
  le::StoreI32(head, kMessagesReadOffset, user.messagesRead);
  le::StoreI32(head, kMessagesLeftOffset, user.messagesLeft);
  std::fill(record.begin(), record.end(), std::uint8_t{0});
  std::copy_n(head.begin(), std::min(length, head.size()), record.begin());
}

}  // namespace bbsgen
