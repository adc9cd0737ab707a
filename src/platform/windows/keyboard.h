#pragma once

#include <windows.h>

#include <memory>

#include "platform/terminal/system_keyboard.h"
#include "platform/windows/pipe_reader.h"

namespace podium {

// Keys from standard input on Windows: the console, or anything else whose bytes
// then are the keys (a pipe, a file, the NUL device). At the end of input no key
// is ever pending.
//
// On a console the keys come as the console's key events, with line input and
// echo off for the life of the keyboard (Ctrl-C stays with the console, which
// hands it to ConsoleControlGuard). A key with a character gives its code page
// 437 byte; one whose character code page 437 lacks, and one without a character
// (arrows, function keys), give kSequenceKey; Shift, Ctrl, Alt and the lock keys
// alone give nothing. A resize of the console is passed on to the renderer.
// Bytes from a pipe or a file go through the same decoder as a POSIX terminal's,
// so an Escape sequence there is one key as well; a pipe is read by a
// PipeReader, so a poll never waits for its writer.
//
// Its end requests come from the console (see ConsoleControlGuard).
class WindowsKeyboard : public SystemKeyboard {
 public:
  explicit WindowsKeyboard(HANDLE input);
  ~WindowsKeyboard() override;
  WindowsKeyboard(const WindowsKeyboard&) = delete;
  WindowsKeyboard& operator=(const WindowsKeyboard&) = delete;

 private:
  enum class Source { kConsole, kPipe, kFile };

  int PendingEndStatus() const override;
  void ReadPending() override;
  void WaitForInput() override;
  // Reads bytes of a pipe or a file if some come within `timeoutMilliseconds`;
  // false if none came.
  bool ReadBytes(int timeoutMilliseconds) override;
  void ReadConsoleKeys();
  void AddConsoleKey(const KEY_EVENT_RECORD& key);

  HANDLE input_;
  Source source_;
  std::unique_ptr<PipeReader> pipe_;
  DWORD savedMode_ = 0;
  bool modeChanged_ = false;
};

// The code page 437 byte of a typed character, or kSequenceKey when code page
// 437 has none for it.
int Cp437KeyOf(wchar_t character);

// The key a console key event gives: kNoKey for a key going up (but for Alt
// ending a character typed on the keypad) and for Shift, Ctrl, Alt and the lock
// keys alone; Escape for the Escape key; the code page 437 byte of a character;
// kSequenceKey for keys without one.
int ConsoleKeyOf(const KEY_EVENT_RECORD& key);

}  // namespace podium
