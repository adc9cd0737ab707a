#pragma once

// A model terminal for the tests of the renderer: it replays the bytes sent to a
// real one and shows what they leave on the glass.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/terminal/cp437.h"

namespace podium::testing {

// Just enough of a terminal to replay frames: cursor positions, SGR colours,
// clearing, deferred wrap at the last column, UTF-8 characters. It fails the
// test on anything else, so a frame can use no sequence we did not mean.
class ModelTerminal {
 public:
  ModelTerminal(int rows, int columns)
      : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {}

  struct Cell {
    std::string glyph = " ";
    std::string sgr = "terminal default";
  };

  void Play(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == '\x1b') {
        i = Escape(bytes, i);
      } else {
        i = Character(bytes, i);
      }
    }
  }
  const Cell& At(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  int writes() const { return writes_; }

 private:
  std::size_t Escape(const std::string& bytes, std::size_t i) {
    EXPECT_LT(i + 1, bytes.size());
    EXPECT_EQ(bytes[i + 1], '[') << "only CSI sequences are expected";
    std::size_t end = i + 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) {
      ++end;
    }
    const std::string parameters = bytes.substr(i + 2, end - i - 2);
    const char final = end < bytes.size() ? bytes[end] : '?';
    if (final == 'H') {
      const std::size_t semicolon = parameters.find(';');
      row_ = std::stoi(parameters.substr(0, semicolon));
      column_ = std::stoi(parameters.substr(semicolon + 1));
      EXPECT_TRUE(row_ >= 1 && row_ <= rows_ && column_ >= 1 && column_ <= columns_)
          << "cursor sent off the terminal to " << parameters;
      pendingWrap_ = false;
    } else if (final == 'm') {
      sgr_ = parameters == "0" ? "terminal default" : parameters;
    } else if (final == 'J') {
      EXPECT_EQ(parameters, "2");
      for (Cell& cell : cells_) {
        cell = Cell{" ", sgr_};
      }
    } else {
      // Hiding and showing the cursor is all else a frame may do.
      EXPECT_TRUE(parameters == "?25" && (final == 'l' || final == 'h'))
          << "unexpected \\e[" << parameters << final;
    }
    return end + 1;
  }

  std::size_t Character(const std::string& bytes, std::size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    EXPECT_GE(lead, 0x20) << "control byte " << int{lead} << " sent";
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    EXPECT_FALSE(pendingWrap_) << "a character would wrap to the next line";
    if (row_ >= 1 && row_ <= rows_ && column_ >= 1 && column_ <= columns_) {
      cells_[static_cast<std::size_t>((row_ - 1) * columns_ + column_ - 1)] =
          Cell{bytes.substr(i, length), sgr_};
      ++writes_;
    }
    if (column_ == columns_) {
      pendingWrap_ = true;
    } else {
      ++column_;
    }
    return i + length;
  }

  int rows_;
  int columns_;
  std::vector<Cell> cells_;
  int row_ = 1;
  int column_ = 1;
  bool pendingWrap_ = false;
  std::string sgr_ = "terminal default";
  int writes_ = 0;
};

inline std::string SgrOf(std::uint8_t colour) {
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int fg = colour & 0x0F;
  const int bg = colour >> 4;
  return std::to_string((fg < 8 ? 30 : 90) + kAnsi[fg & 7]) + ";" +
         std::to_string((bg < 8 ? 40 : 100) + kAnsi[bg & 7]);
}

// Every cell the terminal shows is the screen's cell, glyph and colour.
inline void ExpectShows(const ModelTerminal& terminal, const Screen& screen, int rows,
                        int columns) {
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Screen::Cell& cell = screen.At(row, column);
      const ModelTerminal::Cell& shown = terminal.At(row, column);
      ASSERT_EQ(shown.glyph, Cp437ToUtf8(cell.character)) << row << "," << column;
      ASSERT_EQ(shown.sgr, SgrOf(cell.colour)) << row << "," << column;
    }
  }
}

}  // namespace podium::testing
