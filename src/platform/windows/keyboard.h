#pragma once

#include <windows.h>

#include <chrono>
#include <memory>

#include "platform/keyboard.h"
#include "platform/pacer.h"
#include "platform/terminal/key_decoder.h"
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
// Poll is called once per record, so it asks the system at most once a
// millisecond (and reads the clock only every few polls to know when).
// Every call first checks for an end request (see ConsoleControlGuard) and then
// throws EndOfRun with its exit status.
class WindowsKeyboard : public Keyboard {
 public:
  static constexpr std::chrono::milliseconds kSequenceGap{50};

  explicit WindowsKeyboard(HANDLE input);
  ~WindowsKeyboard() override;
  WindowsKeyboard(const WindowsKeyboard&) = delete;
  WindowsKeyboard& operator=(const WindowsKeyboard&) = delete;

  int Poll() override;
  int PollNow() override;
  // Blocks until a key, the end of input (kEndOfInput) or an end request.
  int WaitKey() override;
  void CheckEndRequest() override;
  void KeepRunStatus() override { keepStatus_ = true; }

 private:
  enum class Source { kConsole, kPipe, kFile };

  // True when an end request is pending and the run keeps its status; throws
  // EndOfRun with the request's status when one is pending before that.
  bool EndRequestSeen() const;
  void ReadPending();
  void ReadConsoleKeys();
  void AddConsoleKey(const KEY_EVENT_RECORD& key);
  // Reads bytes of a pipe or a file if some come within `timeoutMilliseconds`;
  // false if none came.
  bool ReadBytes(int timeoutMilliseconds);
  void EndInput();
  int TakeKey();

  HANDLE input_;
  Source source_;
  std::unique_ptr<PipeReader> pipe_;
  DWORD savedMode_ = 0;
  bool modeChanged_ = false;
  KeyDecoder decoder_;
  KeyQueue keys_;
  bool ended_ = false;
  Pacer pacer_{kKeyPollInterval, kPollsPerClockLook};
  bool keepStatus_ = false;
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
