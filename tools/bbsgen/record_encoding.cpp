/*
 * Lays out the bytes of the two user files: a USERS record, the block that opens USERS.INF and a
 * USERS.INF record. Each function first sets the whole buffer to filler and then writes the known
 * fields over it, so the filling must stay first.
 */
#include "record_encoding.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "bbsdata/little_endian.h"
#include "bbsdata/record_layout.h"
#include "bbsdata/testing/record_encoding.h"

namespace bbsgen {

using namespace podium::layout;

void EncodeUserRecord(const podium::UserRecord& user, std::span<std::uint8_t> record) {
  podium::little_endian::CheckField(record.size(), 0, kUsersRecordLength);
  std::fill_n(record.begin(), kSecurityLevelOffset, std::uint8_t{' '});
  std::fill(record.begin() + kSecurityLevelOffset, record.end(), std::uint8_t{0});
  podium::testing::EncodeUserFields(user, record);
}

std::vector<std::uint8_t> EncodeInfoPreamble(std::int16_t tpaCount, std::int32_t recordLength) {
  const std::size_t sections = static_cast<std::size_t>(std::max<std::int16_t>(tpaCount, 0));
  std::vector<std::uint8_t> bytes(kInfoHeaderLength + kTpaSectionLength * sections, 0);
  podium::testing::EncodeInfoHeader(tpaCount, recordLength, bytes);
  for (std::size_t i = 0; i < sections; ++i) {
    char name[16];
    // Sections count from 1 and the number wraps to stay two digits: the 99th is TPA99, the 100th
    // TPA00, the 101st TPA01. The rest of the section stays zero.
    std::snprintf(name, sizeof name, "TPA%02zu", (i + 1) % 100);
    const std::string_view text(name);
    std::copy(
        text.begin(), text.end(),
        bytes.begin() + static_cast<std::ptrdiff_t>(kInfoHeaderLength + kTpaSectionLength * i));
  }
  return bytes;
}

void EncodeInfoRecord(const GeneratedUser& user, std::span<std::uint8_t> record) {
  std::fill(record.begin(), record.end(), std::uint8_t{0});
  podium::testing::EncodeInfoUserFields(user.record.name, user.messagesRead, user.messagesLeft,
                                        record);
}

}  // namespace bbsgen
