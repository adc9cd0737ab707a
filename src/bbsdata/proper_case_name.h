#pragma once

#include <span>

namespace podium {

// Puts a stored name (capitals, blank-padded) into the display form used on the
// console, in the rank tables and in the bulletins, in place: letters A to Z
// become small, then the first character and the character right after the first
// blank inside the name (trailing blanks do not count) become capitals when they
// are letters a to z. Only the word after the first blank gets a capital, so
// "MARY ANN VAN DYKE" shows as "Mary Ann van dyke"; callers' bulletins have always
// looked like that. No other byte changes (code page 437 letters included) and
// the length stays.
void ProperCaseName(std::span<char> name);

}  // namespace podium
