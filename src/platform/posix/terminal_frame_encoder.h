#pragma once

#include <array>
#include <string>

#include "platform/screen.h"

namespace podium {

// Rows and columns of the real terminal.
struct TerminalSize {
  int rows = Screen::kRows;
  int columns = Screen::kColumns;
};

// Turns the screen grid into the bytes that bring a terminal from the last frame
// it showed to the grid now: ANSI cursor positions, SGR colours of the PC palette
// and the characters of the cells that changed, nothing else. The palette's order
// (1 blue, 4 red) differs from ANSI's; its bright half 8 to 15 becomes SGR 90 to
// 97 for the foreground and 100 to 107 for the background. The grid sits at
// the terminal's top left; what does not fit on a smaller terminal is left out.
class FrameEncoder {
 public:
  explicit FrameEncoder(bool utf8) : utf8_(utf8) {}

  // The next frame clears the terminal and sends every cell: for the first
  // frame, and whenever the terminal may no longer show the last one (a resize).
  void Invalidate() { valid_ = false; }

  // Appends the frame to `out`; nothing when nothing changed.
  void Encode(const Screen& screen, TerminalSize size, std::string& out);

 private:
  void MoveTo(int row, int column, std::string& out);
  void SetColour(std::uint8_t colour, std::string& out);
  void Put(std::uint8_t character, std::string& out);

  bool utf8_;
  bool valid_ = false;
  std::array<Screen::Cell, Screen::kRows * Screen::kColumns> shown_{};
  // Where the terminal's cursor is within this frame; 0 until the first position.
  int row_ = 0;
  int column_ = 0;
  int colour_ = -1;  // -1: unknown
};

}  // namespace podium
