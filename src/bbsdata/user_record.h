#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "bbsdata/record_layout.h"

namespace podium {

// The fields of one 400-byte record of the PCBoard USERS file that ranking uses,
// as UsersFileReader decodes them. Texts are fixed-width and kept byte for byte,
// trailing blanks included.
struct UserRecord {
  std::array<char, layout::kNameWidth> name{};
  std::array<char, layout::kCityWidth> city{};
  std::array<char, layout::kLastDateOnWidth> lastDateOn{};  // yymmdd
  std::array<char, layout::kLastTimeOnWidth> lastTimeOn{};  // hh:mm
  std::uint8_t securityLevel = 0;
  // The three counters are unsigned 16-bit in the file, 0 to 65,535: read signed,
  // the busiest callers (more than 32,767 calls) would drop out of every table.
  std::uint16_t timesOn = 0;
  std::uint16_t uploads = 0;
  std::uint16_t downloads = 0;
  double downloadBytes = 0;
  double uploadBytes = 0;
  std::uint8_t deleteFlag = 0;  // 'Y' marks a record kept out of every users-file table

  std::string_view nameText() const { return {name.data(), name.size()}; }
  std::string_view cityText() const { return {city.data(), city.size()}; }
};

// The five counters of a USERS record, as in its UserRecord: the counts as
// stored, the byte totals as the doubles their stored form reads as. The one
// form of them from the reader through the history to a period's figures
// (what each grew by).
struct UserCounters {
  std::uint16_t timesOn = 0;
  std::uint16_t uploads = 0;
  std::uint16_t downloads = 0;
  double uploadBytes = 0;
  double downloadBytes = 0;
};

// The two counters of a USERS.INF record: the file stores each as a signed
// 32-bit count. The one form of them from the reader through the history to a
// period's figures, which is why they are wider than the file's: a count that
// went from -2^31 to 2^31 - 1 grew by 2^32 - 1.
struct InfoCounters {
  std::int64_t messagesRead = 0;
  std::int64_t messagesLeft = 0;
};

// One user record of the PCBoard USERS.INF file, as far as ranking reads it.
struct InfoUserRecord {
  std::array<char, layout::kInfoNameWidth> name{};
  // The signed 32-bit counts of the file rounded to single precision (widened
  // to double): 16,777,217 reads as 16,777,216. The tables rank these values.
  double messagesRead = 0;
  double messagesLeft = 0;
  // The same counts exactly as stored: the period figures subtract these, so a
  // growth of 1 past 16,777,216 is not lost to the rounding.
  std::int32_t storedMessagesRead = 0;
  std::int32_t storedMessagesLeft = 0;

  std::string_view nameText() const { return {name.data(), name.size()}; }
};

}  // namespace podium
