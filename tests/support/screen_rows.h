#pragma once

// Helpers for reading the program's screens as a terminal or a log shows them:
// UTF-8 rows, frames in box-drawing characters, figures that change from run to run.

#include <string>

namespace podium::testing {

// `glyph` (one character, any number of bytes) `times` times.
std::string Repeat(const std::string& glyph, int times);

// The top and bottom rows of the program's 79-column double-line frames.
extern const std::string kFrameTopRow;
extern const std::string kFrameBottomRow;

// A side row of a frame holding `inside` from column 2 (ASCII `inside` only).
std::string SideRow(const std::string& inside);

// The row with each character that UTF-8 writes in several bytes turned into
// one '#', so a byte stands for a column.
std::string OneBytePerColumn(const std::string& row);

// What stays of a row when its figures change: each number (digits with their
// commas and points) becomes one '0' and each run of blanks one blank. Compare
// two shapes: `Shape(row) == Shape(model)`.
std::string Shape(const std::string& row);

// A notice row: text from column 3.
bool IsNoticeRow(const std::string& row);

// The name-and-city row of the users pass, in a frame: a 25-character name from
// column 3, two blanks, a 24-character city, blanks to the side.
bool IsNameAndCityRow(const std::string& row);

}  // namespace podium::testing
