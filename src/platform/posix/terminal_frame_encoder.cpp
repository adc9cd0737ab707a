#include "platform/posix/terminal_frame_encoder.h"

#include <algorithm>

#include "platform/terminal/cp437.h"

namespace podium {

namespace {

// ANSI colour index of each PC palette index, for the dark and the bright eight.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(int value, std::string& out) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) {
    out.push_back(digits[--count]);
  }
}

// "\x1b[36;40m" for cyan (3) on black (0).
void AppendSgr(std::uint8_t colour, std::string& out) {
  const int foreground = colour & 0x0F;
  const int background = colour >> 4;
  out.append("\x1b[");
  AppendNumber((foreground < 8 ? 30 : 90) + kAnsiOfPc[foreground & 7], out);
  out.push_back(';');
  AppendNumber((background < 8 ? 40 : 100) + kAnsiOfPc[background & 7], out);
  out.push_back('m');
}

bool SameCell(const Screen::Cell& a, const Screen::Cell& b) {
  return a.character == b.character && a.colour == b.colour;
}

}  // namespace

void FrameEncoder::MoveTo(int row, int column, std::string& out) {
  if (row == row_ && column == column_) {
    return;
  }
  out.append("\x1b[");
  AppendNumber(row, out);
  out.push_back(';');
  AppendNumber(column, out);
  out.push_back('H');
  row_ = row;
  column_ = column;
}

void FrameEncoder::SetColour(std::uint8_t colour, std::string& out) {
  if (colour == colour_) {
    return;
  }
  AppendSgr(colour, out);
  colour_ = colour;
}

void FrameEncoder::Put(std::uint8_t character, std::string& out) {
  if (utf8_) {
    out.append(Cp437ToUtf8(character));
  } else {
    out.push_back(Cp437ToAscii(character));
  }
}

void FrameEncoder::Encode(const Screen& screen, TerminalSize size, std::string& out) {
  const int rows = std::min(size.rows, Screen::kRows);
  const int columns = std::min(size.columns, Screen::kColumns);
  row_ = 0;
  column_ = 0;
  if (!valid_) {
    // Reset the colours first, so the parts of a larger terminal outside the grid
    // are cleared to the terminal's own background.
    out.append("\x1b[0m\x1b[2J");
    colour_ = -1;
  }
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Screen::Cell& cell = screen.At(row, column);
      Screen::Cell& shown =
          shown_[static_cast<std::size_t>((row - 1) * Screen::kColumns + (column - 1))];
      if (valid_ && SameCell(cell, shown)) {
        continue;
      }
      MoveTo(row, column, out);
      SetColour(cell.colour, out);
      Put(cell.character, out);
      shown = cell;
      // After the last column the terminal's cursor waits to wrap rather than
      // moving on, but no cell lies to its right: the next one is positioned.
      ++column_;
    }
  }
  valid_ = true;
}

}  // namespace podium
