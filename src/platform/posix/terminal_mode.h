#pragma once

#include <termios.h>

namespace podium {

// Puts a terminal's input into non-canonical, no-echo mode for as long as it
// lives: each key is readable at once and nothing the SysOp types lands on the
// screen the run draws. Ctrl-C still raises SIGINT. Does nothing when the
// descriptor is not a terminal. While it lives, a stop (Ctrl-Z) puts back the
// terminal's own mode first.
class TerminalMode {
 public:
  explicit TerminalMode(int fd);
  ~TerminalMode();
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  bool changed() const { return changed_; }
  // Takes the terminal again after the process was stopped and continued (the
  // stop gave the terminal back its own mode; see SignalGuard).
  void Reapply();

 private:
  int fd_;
  bool changed_ = false;
  struct termios saved_ {};
  struct termios keys_ {};
};

}  // namespace podium
