#pragma once

// The readers' decoding run backwards, for the generator of test BBSs and for
// the tests that build BBS files byte by byte: each function writes only the
// fields it names, at the offsets of record_layout.h, and leaves every other
// byte as the caller filled it (blanks, zeros, or a marker a reader must skip).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "bbsdata/little_endian.h"
#include "bbsdata/mbf_double.h"
#include "bbsdata/record_layout.h"
#include "bbsdata/user_record.h"

namespace podium::testing {

// `text` as a stored field of kWidth bytes: cut off, or padded with blanks.
template <std::size_t kWidth>
std::array<char, kWidth> FieldText(std::string_view text) {
  std::array<char, kWidth> field;
  field.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), kWidth), field.begin());
  return field;
}

template <std::size_t kWidth>
void StoreTextField(std::span<std::uint8_t> bytes, std::size_t offset,
                    const std::array<char, kWidth>& text) {
  little_endian::CheckField(bytes.size(), offset, kWidth);
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

inline void StoreMbfField(std::span<std::uint8_t> bytes, std::size_t offset, double value) {
  little_endian::CheckField(bytes.size(), offset, layout::kMbfWidth);
  const MbfDouble mbf = DoubleToMbf(value);
  std::copy(mbf.begin(), mbf.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The fields of `user` into a 400-byte USERS record.
inline void EncodeUserFields(const UserRecord& user, std::span<std::uint8_t> record) {
  using namespace layout;
  little_endian::CheckField(record.size(), 0, kUsersRecordLength);
  StoreTextField(record, kNameOffset, user.name);
  StoreTextField(record, kCityOffset, user.city);
  StoreTextField(record, kLastDateOnOffset, user.lastDateOn);
  StoreTextField(record, kLastTimeOnOffset, user.lastTimeOn);
  record[kSecurityLevelOffset] = user.securityLevel;
  little_endian::StoreU16(record, kTimesOnOffset, user.timesOn);
  little_endian::StoreU16(record, kUploadsOffset, user.uploads);
  little_endian::StoreU16(record, kDownloadsOffset, user.downloads);
  StoreMbfField(record, kDownloadBytesOffset, user.downloadBytes);
  StoreMbfField(record, kUploadBytesOffset, user.uploadBytes);
  record[kDeleteFlagOffset] = user.deleteFlag;
}

// The two fields of the 16-byte USERS.INF header that the reader takes.
inline void EncodeInfoHeader(std::int16_t tpaCount, std::int32_t recordLength,
                             std::span<std::uint8_t> header) {
  little_endian::StoreU16(header, layout::kTpaCountOffset, static_cast<std::uint16_t>(tpaCount));
  little_endian::StoreI32(header, layout::kRecordLengthOffset, recordLength);
}

// The name and the two counts at the start of a USERS.INF user record, cut off
// where `record` is shorter than the 33 bytes they take.
inline void EncodeInfoUserFields(const std::array<char, layout::kInfoNameWidth>& name,
                                 std::int32_t messagesRead, std::int32_t messagesLeft,
                                 std::span<std::uint8_t> record) {
  using namespace layout;
  std::array<std::uint8_t, kInfoUserLength> head{};
  std::copy_n(record.begin(), std::min(record.size(), head.size()), head.begin());
  StoreTextField(head, kInfoNameOffset, name);
  little_endian::StoreI32(head, kMessagesReadOffset, messagesRead);
  little_endian::StoreI32(head, kMessagesLeftOffset, messagesLeft);
  std::copy_n(head.begin(), std::min(record.size(), head.size()), record.begin());
}

// A text's bytes as a span the encoders write into.
inline std::span<std::uint8_t> BytesOf(std::string& text) {
  return {reinterpret_cast<std::uint8_t*>(text.data()), text.size()};
}

}  // namespace podium::testing
