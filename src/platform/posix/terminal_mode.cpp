/*
 * Saves a terminal's mode, switches off line input and echo, and puts the saved mode back on
 * destruction; a failed change leaves nothing to restore or reapply.
 */
#include "platform/posix/terminal_mode.h"

#include <unistd.h>

#include "platform/posix/signals.h"

namespace podium {

TerminalMode::TerminalMode(int fd) : fd_(fd) {
  if (::isatty(fd_) == 0 || ::tcgetattr(fd_, &saved_) != 0) {
    return;
  }
  keys_ = saved_;
  keys_.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  keys_.c_cc[VMIN] = 1;
  keys_.c_cc[VTIME] = 0;
  // Registered before the change, so a stop between the two calls still finds the mode to give
  // back.
  SetModeToRestoreOnStop(fd_, &saved_);
  changed_ = ::tcsetattr(fd_, TCSANOW, &keys_) == 0;
  if (!changed_) {
    SetModeToRestoreOnStop(-1, nullptr);
  }
}

TerminalMode::~TerminalMode() {
  if (changed_) {
    SetModeToRestoreOnStop(-1, nullptr);
    ::tcsetattr(fd_, TCSANOW, &saved_);
  }
}

void TerminalMode::Reapply() {
  if (changed_) {
    ::tcsetattr(fd_, TCSANOW, &keys_);
  }
}

}  // namespace podium
