#pragma once

#include <string>
#include <string_view>

#include "bulletin/number_text.h"

namespace podium {

// Lays `value` out in a picture of "#" digit positions and commas, optionally a
// "." and more "#": "##", "###,###", "###,###,###,###", "###,###.##".
// Right-aligned, comma groups, halves rounded away from zero; a value too wide is
// marked with a leading "%" (and, far too wide, put in exponent layout).
std::string PictureFormat(std::string_view picture, double value, NumberKind kind);

}  // namespace podium
