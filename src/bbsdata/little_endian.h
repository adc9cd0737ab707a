#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/run_failure.h"

// Field access on byte spans, least significant byte first. Every access checks
// that the field lies inside the span: the records come from files we do not
// control, and a layout slip must fail loudly rather than read stray memory.
namespace podium::little_endian {

inline void CheckField(std::size_t spanSize, std::size_t offset, std::size_t width) {
  if (offset > spanSize || width > spanSize - offset) {
    throw RunFailure(kInternalError, "field outside its record");
  }
}

inline std::uint8_t LoadU8(std::span<const std::uint8_t> bytes, std::size_t offset) {
  CheckField(bytes.size(), offset, 1);
  return bytes[offset];
}

inline std::uint16_t LoadU16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  CheckField(bytes.size(), offset, 2);
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline std::int16_t LoadI16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::int16_t>(LoadU16(bytes, offset));
}

inline std::int32_t LoadI32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  CheckField(bytes.size(), offset, 4);
  const std::uint32_t value = static_cast<std::uint32_t>(bytes[offset]) |
                              static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
                              static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
                              static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
  return static_cast<std::int32_t>(value);
}

inline std::uint32_t LoadU32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(LoadI32(bytes, offset));
}

inline void StoreU8(std::span<std::uint8_t> bytes, std::size_t offset, std::uint8_t value) {
  CheckField(bytes.size(), offset, 1);
  bytes[offset] = value;
}

inline void StoreU16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
  CheckField(bytes.size(), offset, 2);
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void StoreI32(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value) {
  CheckField(bytes.size(), offset, 4);
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
}

inline void StoreU32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  StoreI32(bytes, offset, static_cast<std::int32_t>(value));
}

}  // namespace podium::little_endian

namespace podium {

// A fixed-width text field, bytes as stored: a text has no byte order, but its
// bounds are checked as every field's are. One copy: copying it in 16, 8, 4, 2
// and 1-byte pieces saved 0.5% of a whole run's instructions, too little to
// keep.
template <std::size_t kWidth>
std::array<char, kWidth> LoadTextField(std::span<const std::uint8_t> bytes, std::size_t offset) {
  little_endian::CheckField(bytes.size(), offset, kWidth);
  std::array<char, kWidth> text;
  const std::uint8_t* from = bytes.data() + offset;
  std::memcpy(text.data(), from, kWidth);
  return text;
}

}  // namespace podium
