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

// A picture as the layout reads it: its integer positions (every "#" and ","
// before the point), its decimal positions ("#" after the point), and whether it
// has a point and a comma.
struct PictureShape {
  int integerPositions = 0;
  int decimalPositions = 0;
  bool hasPoint = false;
  bool hasComma = false;
};

PictureShape ReadPicture(std::string_view picture);

// PictureFormat(picture, value, kind).size() for the picture read as `shape`,
// without laying a whole number out: the progress screens ask it of two figures
// per record. Throws as PictureFormat does.
int PictureWidth(const PictureShape& shape, double value, NumberKind kind);

}  // namespace podium
