#pragma once

#include <windows.h>

#include <array>

#include "platform/pacer.h"
#include "platform/screen.h"

namespace podium {

// Shows the screen on a Windows console by writing its cells with the console's
// own cell calls: each cell's character (the code page 437 glyph, as UTF-16) and
// its colour, whose PC palette byte is the console's own attribute byte. No
// control sequence is involved, so every console shows it the same, old ones
// included. The policy is the terminal renderer's: Changed draws at most about
// 30 frames a second (Pacer), sending only the runs of cells that changed;
// Present draws at once, so every wait shows the exact screen. The first frame, and the first
// after a resize of the console, blanks the window and sends every cell. The
// grid sits at the top left of the console window; what does not fit in a
// smaller window is left out.
//
// When the renderer goes it draws the last frame, gives the console back the
// colours and the cursor it had and puts the cursor on the line below the last
// one the screen wrote on. A console that can no longer be written is not an
// error of the run: drawing just stops.
class WindowsConsoleRenderer : public ScreenObserver {
 public:
  WindowsConsoleRenderer(const Screen& screen, HANDLE console);
  ~WindowsConsoleRenderer() override;
  WindowsConsoleRenderer(const WindowsConsoleRenderer&) = delete;
  WindowsConsoleRenderer& operator=(const WindowsConsoleRenderer&) = delete;

  void Changed(const Screen& screen) override;
  void BeforeClear(const Screen&) override {}
  void Present(const Screen& screen) override;

 private:
  void Draw();
  void MeasureWindow();
  // Blanks the whole console window before a frame that sends every cell.
  void ClearWindow();
  // Writes the cells of `row` from `first` to `last` (1-based, inclusive).
  void WriteRun(int row, int first, int last);

  const Screen& screen_;
  HANDLE console_;
  SMALL_RECT window_{};
  int rows_ = Screen::kRows;
  int columns_ = Screen::kColumns;
  std::array<Screen::Cell, Screen::kRows * Screen::kColumns> shown_{};
  bool valid_ = false;
  std::array<CHAR_INFO, Screen::kColumns> run_{};
  WORD savedAttributes_ = 0x07;
  CONSOLE_CURSOR_INFO savedCursor_{};
  bool cursorSaved_ = false;
  Pacer pacer_{kFrameInterval, kChangesPerClockLook};
  bool lost_ = false;
};

// The UTF-16 glyph of a code page 437 byte, as the terminal renderer shows it
// (0 as a blank).
wchar_t Cp437ToWide(std::uint8_t byte);

}  // namespace podium
