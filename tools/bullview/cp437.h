#pragma once

#include <cstdint>
#include <string>

namespace bullview {

// The symbol a PC text screen shows for a code page 437 byte. Bytes 1 to 31 and
// 127 are the screen's picture symbols (smiley, card suits, arrows), because a
// bulletin byte that reaches the screen is drawn, not obeyed; byte 0 is a blank.
char32_t Cp437ToUnicode(std::uint8_t byte);

// Appends the UTF-8 form of `codePoint` (at most U+FFFF is ever needed here).
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace bullview
