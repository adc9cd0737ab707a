#pragma once

#include <string_view>

namespace podium {

// Whether a reply typed at the dump's "? " prompt holds more than one item, so
// the prompt refuses it with "Redo from start". Items are separated by commas;
// an item whose first non-blank byte is a quotation mark is quoted and runs to
// the next quotation mark, commas included, and only blanks may follow it. A
// quotation mark anywhere else is an ordinary byte. An unclosed quoted item
// runs to the end of the reply.
bool HoldsMoreThanOneItem(std::string_view reply);

}  // namespace podium
