/*
 * Recognises one colour code at a given position and packs its two digits into a colour byte,
 * leaving the blink bit in place.
 */
#include "colour_code.h"

namespace bullview {
namespace {

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

}  // namespace

std::optional<std::uint8_t> ColourCodeAt(std::string_view bytes, std::size_t position) {
  // The position is checked first because the unsigned subtraction would wrap: size 2 less
  // position 7 gives a huge length.
  if (position >= bytes.size() || bytes.size() - position < kColourCodeLength) {
    return std::nullopt;
  }
  if (bytes[position] != '@' || bytes[position + 1] != 'X') return std::nullopt;
  const std::optional<int> background = HexDigit(bytes[position + 2]);
  const std::optional<int> foreground = HexDigit(bytes[position + 3]);
  if (!background || !foreground) return std::nullopt;
  return static_cast<std::uint8_t>(*background << 4 | *foreground);
}

}  // namespace bullview
