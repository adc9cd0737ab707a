#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "user_generator.h"

namespace bbsgen {

// The 400 bytes of a USERS record holding `user`'s fields at their offsets; the
// bytes this program does not read are blanks up to the security level and
// zeros after it, as in a fresh record.
void EncodeUserRecord(const podium::UserRecord& user, std::span<std::uint8_t> record);

// The USERS.INF header and TPA sections: 16 + 34 * max(tpaCount, 0) bytes.
std::vector<std::uint8_t> EncodeInfoPreamble(std::int16_t tpaCount, std::int32_t recordLength);

// One USERS.INF user record, as long as `record` (the record length, or 0 when
// that is 0 or less): the name and the two
// counts first (cut off where recordLength is below 33), zeros after them.
void EncodeInfoRecord(const GeneratedUser& user, std::span<std::uint8_t> record);

}  // namespace bbsgen
