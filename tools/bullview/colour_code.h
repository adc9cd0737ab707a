#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace bullview {

// A PCBoard colour code is "@X" and two hexadecimal digits (either case): the
// first digit is the background, the second the foreground, each a colour of the
// 16-colour PC palette. So "@X1F" is bright white on blue.
constexpr std::size_t kColourCodeLength = 4;

// The colour byte (background in the high nibble) of the code starting at
// `bytes[position]`, or nothing when no whole code starts there: the caller then
// shows the '@' as an ordinary character. Never reads past the end of `bytes`.
std::optional<std::uint8_t> ColourCodeAt(std::string_view bytes, std::size_t position);

}  // namespace bullview
