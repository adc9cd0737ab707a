#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace bullview {

// Light grey on black: what a caller's screen shows before the first colour
// code, and what "@X00" returns to.
constexpr std::uint8_t kDefaultColour = 0x07;
constexpr std::size_t kScreenColumns = 80;
constexpr std::size_t kTabWidth = 8;

// One character position of the caller's screen.
struct Cell {
  std::uint8_t character;  // code page 437
  std::uint8_t colour;     // background in the high nibble (0 to 7), foreground in the low
  bool operator==(const Cell&) const = default;
};

using Row = std::vector<Cell>;

// Lays bulletin bytes out as the rows of an 80-column screen, as a caller sees
// them:
// - CR LF ends a line: the next one starts on the next row at column 1. A lone
//   LF moves down a row without going back to column 1, as on a caller's
//   terminal: the next line starts below where the last one ended, so a text
//   with LF-only line ends shows as a staircase. A CR not followed by LF is
//   dropped (we do not model text written over itself). A last line without a
//   line end still gives a row; a line end at the very end gives no extra row.
// - Ctrl-Z (26) ends the file: nothing after it is shown.
// - A colour code (see colour_code.h) sets the colour of the cells after it,
//   across line ends, and takes no cell itself. "@X00", which PCBoard uses to
//   restore the colours saved before, resets to kDefaultColour here. The blink
//   bit (the high bit of the background) is dropped, so "@X9F" shows as "@X1F".
//   Any other '@' text is shown as it stands.
// - A tab fills blanks up to the next multiple of kTabWidth columns.
// - A line longer than 80 columns continues on the next row.
// Each row holds at most kScreenColumns cells.
std::vector<Row> LayOutBulletin(std::string_view bytes);

// How many line feeds of `bytes`, up to its Ctrl-Z, do not follow a carriage
// return: each is a step of a staircase on a caller's screen.
std::size_t LoneLineFeeds(std::string_view bytes);

}  // namespace bullview
