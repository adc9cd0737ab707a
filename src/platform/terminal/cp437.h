#pragma once

#include <cstdint>
#include <string_view>

namespace podium {

// The screen holds code page 437 bytes, the character set of the BBS's own files
// and of its callers' names. These turn one byte into what a terminal shows.

// The byte's glyph as UTF-8. Every byte has one, control bytes included (1 is a
// smiling face, 27 a left arrow), so no byte of the grid can act on the terminal;
// 0 shows as a blank.
std::string_view Cp437ToUtf8(std::uint8_t byte);

// The closest plain ASCII character, for a terminal that is not UTF-8: ASCII
// stands for itself, lines and corners of boxes become '|', '-', '=' and '+',
// shades and blocks '#', and every other byte '?'.
char Cp437ToAscii(std::uint8_t byte);

}  // namespace podium
