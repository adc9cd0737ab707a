#pragma once

#include <termios.h>

namespace podium {

// Puts a terminal's input into non-canonical, no-echo mode for as long as it
// lives: each key is readable at once and nothing the SysOp types lands on the
// screen the run draws. Ctrl-C still raises SIGINT. Does nothing when the
// descriptor is not a terminal.
class TerminalMode {
 public:
  explicit TerminalMode(int fd);
  ~TerminalMode();
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  bool changed() const { return changed_; }

 private:
  int fd_;
  bool changed_ = false;
  struct termios saved_ {};
};

}  // namespace podium
