#include "platform/windows/console_renderer.h"

#include <algorithm>
#include <string_view>

#include "platform/terminal/cp437.h"
#include "platform/terminal/output.h"

namespace podium {

namespace {

bool SameCell(const Screen::Cell& a, const Screen::Cell& b) {
  return a.character == b.character && a.colour == b.colour;
}

// Every glyph of code page 437 lies in the first plane of Unicode, so one UTF-16
// unit holds it.
std::array<wchar_t, 256> MakeWideGlyphs() {
  std::array<wchar_t, 256> glyphs{};
  for (int byte = 0; byte < 256; ++byte) {
    const std::string_view utf8 = Cp437ToUtf8(static_cast<std::uint8_t>(byte));
    wchar_t wide = L' ';
    if (::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide, 1) !=
        1) {
      wide = L'?';
    }
    glyphs[static_cast<std::size_t>(byte)] = wide;
  }
  return glyphs;
}

}  // namespace

wchar_t Cp437ToWide(std::uint8_t byte) {
  // Built on the first call and kept for the later ones.
  static const std::array<wchar_t, 256> kGlyphs = MakeWideGlyphs();
  return kGlyphs[byte];
}

WindowsConsoleRenderer::WindowsConsoleRenderer(const Screen& screen, HANDLE console)
    : screen_(screen), console_(console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (::GetConsoleScreenBufferInfo(console_, &info)) {
    // Must be read before anything is drawn; if the query fails, the default 0x07 stands in.
    savedAttributes_ = info.wAttributes;
  }
  // The program draws cells, never a cursor; the one it had comes back at the end.
  if (::GetConsoleCursorInfo(console_, &savedCursor_)) {
    cursorSaved_ = true;
    CONSOLE_CURSOR_INFO hidden = savedCursor_;
    hidden.bVisible = FALSE;
    ::SetConsoleCursorInfo(console_, &hidden);
  }
  MeasureWindow();
}

WindowsConsoleRenderer::~WindowsConsoleRenderer() {
  // Runs before the colours and cursor are restored, and may itself find the console lost.
  Draw();
  if (lost_) {
    return;
  }
  ::SetConsoleTextAttribute(console_, savedAttributes_);
  if (cursorSaved_) {
    ::SetConsoleCursorInfo(console_, &savedCursor_);
  }
  // The 1-based row used as a 0-based offset is the line below: row 1 gives offset 1. In a window
  // of 25 rows, row 25 is held at 24, the last line.
  const int below = std::min(screen_.LastWrittenRow(), rows_ - 1);
  ::SetConsoleCursorPosition(console_,
                             COORD{window_.Left, static_cast<SHORT>(window_.Top + below)});
}

void WindowsConsoleRenderer::MeasureWindow() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(console_, &info)) {
    return;
  }
  window_ = info.srWindow;
  // Window edges are inclusive, hence the + 1. A window 120 wide still gives 80 columns, one 60
  // wide gives 60. If the query above fails, the earlier measures stay.
  rows_ = std::clamp(window_.Bottom - window_.Top + 1, 1, Screen::kRows);
  columns_ = std::clamp(window_.Right - window_.Left + 1, 1, Screen::kColumns);
}

void WindowsConsoleRenderer::ClearWindow() {
  // The parts of a larger window outside the grid get the console's own colours.
  const auto width = static_cast<DWORD>(window_.Right - window_.Left + 1);
  for (SHORT row = window_.Top; row <= window_.Bottom; ++row) {
    DWORD done = 0;
    const COORD start{window_.Left, row};
    if (!::FillConsoleOutputCharacterW(console_, L' ', width, start, &done) ||
        !::FillConsoleOutputAttribute(console_, savedAttributes_, width, start, &done)) {
      // Also keeps Draw from starting on its rows.
      lost_ = true;
      return;
    }
  }
}

void WindowsConsoleRenderer::Changed(const Screen&) {
  if (pacer_.Due()) {
    Draw();
  }
}

void WindowsConsoleRenderer::Present(const Screen&) { Draw(); }

void WindowsConsoleRenderer::Draw() {
  pacer_.Done();
  if (lost_) {
    return;
  }
  if (TakeResize()) {
    MeasureWindow();
    // The copy describes the old window, so the next pass must send everything.
    valid_ = false;
  }
  if (!valid_) {
    ClearWindow();
  }
  for (int row = 1; row <= rows_ && !lost_; ++row) {
    int column = 1;
    while (column <= columns_ && !lost_) {
      const auto index = [&](int c) {
        return static_cast<std::size_t>((row - 1) * Screen::kColumns + (c - 1));
      };
      if (valid_ && SameCell(screen_.At(row, column), shown_[index(column)])) {
        ++column;
        continue;
      }
      int last = column;
      // The bound is tested first, so no cell past the last column is read. If only column 17
      // changed, the run is 17 to 17; when the copy isn't valid, it is the whole row.
      while (last < columns_ &&
             !(valid_ && SameCell(screen_.At(row, last + 1), shown_[index(last + 1)]))) {
        ++last;
      }
      WriteRun(row, column, last);
      column = last + 1;
    }
  }
  // After a complete pass the copy matches what was sent.
  valid_ = !lost_;
}

void WindowsConsoleRenderer::WriteRun(int row, int first, int last) {
  const int length = last - first + 1;
  for (int column = first; column <= last; ++column) {
    const Screen::Cell cell = screen_.At(row, column);
    CHAR_INFO& out = run_[static_cast<std::size_t>(column - first)];
    out.Char.UnicodeChar = Cp437ToWide(cell.character);
    // The PC palette byte is the console's attribute byte: blue 1, green 2, red 4,
    // bright 8, the background in the high half.
    out.Attributes = cell.colour;
    shown_[static_cast<std::size_t>((row - 1) * Screen::kColumns + (column - 1))] = cell;
  }
  // Window edges are buffer coordinates: in a window scrolled down to buffer row 10, screen row 1
  // lands on row 10.
  const auto left = static_cast<SHORT>(window_.Left + first - 1);
  const auto top = static_cast<SHORT>(window_.Top + row - 1);
  SMALL_RECT target{left, top, static_cast<SHORT>(left + length - 1), top};
  if (!::WriteConsoleOutputW(console_, run_.data(), COORD{static_cast<SHORT>(length), 1},
                             COORD{0, 0}, &target)) {
    lost_ = true;
  }
}

}  // namespace podium
