#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace podium {

// The fields of one 400-byte record of the PCBoard USERS file that ranking uses.
// Texts are fixed-width and kept byte for byte, trailing blanks included.
struct UserRecord {
  std::array<char, 25> name{};
  std::array<char, 24> city{};
  std::array<char, 6> lastDateOn{};  // yymmdd
  std::array<char, 5> lastTimeOn{};  // hh:mm
  std::uint8_t securityLevel = 0;
  std::uint16_t timesOn = 0;  // unsigned in the file format: 0 to 65,535
  std::uint16_t uploads = 0;
  std::uint16_t downloads = 0;
  double downloadBytes = 0;
  double uploadBytes = 0;
  std::uint8_t deleteFlag = 0;  // 'Y' marks a record kept out of every users-file table

  std::string_view nameText() const { return {name.data(), name.size()}; }
  std::string_view cityText() const { return {city.data(), city.size()}; }
};

// One user record of the PCBoard USERS.INF file, as far as ranking reads it.
struct InfoUserRecord {
  std::array<char, 25> name{};
  double messagesRead = 0;  // single precision
  double messagesLeft = 0;  // single precision

  std::string_view nameText() const { return {name.data(), name.size()}; }
};

}  // namespace podium
