#include "platform/posix/terminal_mode.h"

#include <unistd.h>

namespace podium {

TerminalMode::TerminalMode(int fd) : fd_(fd) {
  if (::isatty(fd_) == 0 || ::tcgetattr(fd_, &saved_) != 0) {
    return;
  }
  struct termios keys = saved_;
  keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  changed_ = ::tcsetattr(fd_, TCSANOW, &keys) == 0;
}

TerminalMode::~TerminalMode() {
  if (changed_) {
    ::tcsetattr(fd_, TCSANOW, &saved_);
  }
}

}  // namespace podium
