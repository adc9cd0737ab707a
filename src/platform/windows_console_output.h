#pragma once

#include <windows.h>

namespace podium {

// Prepares the console that standard output writes to for the terminal
// renderer, for as long as it lives: virtual-terminal processing on (the
// console then takes the renderer's cursor positions and colours) and UTF-8 as
// the output code page (so the code page 437 glyphs arrive as they are drawn).
// The console's own mode and code page come back when it goes. Changes nothing
// when the handle is not a console (redirected to a file or a pipe).
class ConsoleOutputMode {
 public:
  explicit ConsoleOutputMode(HANDLE output);
  ~ConsoleOutputMode();
  ConsoleOutputMode(const ConsoleOutputMode&) = delete;
  ConsoleOutputMode& operator=(const ConsoleOutputMode&) = delete;

  // The handle is a console.
  bool console() const { return console_; }
  // The console takes control sequences: the renderer can draw on it. A console
  // too old for them gets the plain-text output instead.
  bool virtualTerminal() const { return virtualTerminal_; }
  // The console shows UTF-8; otherwise the renderer sends plain ASCII.
  bool utf8() const { return utf8_; }

 private:
  HANDLE output_;
  bool console_ = false;
  bool virtualTerminal_ = false;
  bool utf8_ = false;
  DWORD savedMode_ = 0;
  UINT savedCodePage_ = 0;
};

// Whether `handle` is a console (not a file, a pipe or the NUL device).
bool IsConsole(HANDLE handle);

// Called by the keyboard when the console reports a new size; TakeResize of
// platform/terminal_output.h then answers true once.
void MarkConsoleResized();

}  // namespace podium
