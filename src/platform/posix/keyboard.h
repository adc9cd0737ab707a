#pragma once

#include <functional>

#include "platform/posix/terminal_mode.h"
#include "platform/terminal/system_keyboard.h"

namespace podium {

// Keys from a descriptor: standard input, a terminal in non-canonical no-echo
// mode for the life of the keyboard, or anything else whose bytes then are the
// keys (a pipe, a file, /dev/null). At the end of input no key is ever pending.
// Its end requests are the end signals (see SignalGuard), with the status
// 128 + the signal's number.
class PosixKeyboard : public SystemKeyboard {
 public:
  explicit PosixKeyboard(int fd);
  // Called when a poll finds the process continued after a stop, once the
  // terminal's mode is taken again: the platform redraws the screen.
  void OnContinue(std::function<void()> redraw) { redraw_ = std::move(redraw); }

 private:
  int PendingEndStatus() const override;
  // Takes the terminal again after a stop and continue.
  void BeforeLook() override;
  void ReadPending() override { ReadPendingBytes(); }
  void WaitForInput() override;
  bool ReadBytes(int timeoutMilliseconds) override;

  int fd_;
  TerminalMode mode_;
  std::function<void()> redraw_;
};

}  // namespace podium
