#pragma once

#include <string>
#include <string_view>

#include "numbers/number_text.h"

namespace podium {

// Lays `value` out in a picture of "#" digit positions and commas, optionally a
// "." and more "#": "##", "###,###", "###,###,###,###", "###,###.##".
// Right-aligned, comma groups, halves rounded away from zero; a value too wide is
// marked with a leading "%" (and, far too wide, put in exponent layout). The
// value is held as its kind holds it first (see NumberToText) and throws the
// same overflow; a single is laid out from all its digits, not its 7-digit text.
std::string PictureFormat(std::string_view picture, double value, NumberKind kind);

}  // namespace podium
