#include "platform/posix/terminal_renderer.h"

#include <sys/ioctl.h>

#include "platform/posix/signals.h"
#include "platform/terminal/output.h"

namespace podium {

namespace {

// Every cell with a position and a colour change: well above any real frame.
constexpr std::size_t kLargestFrame = Screen::kRows * Screen::kColumns * 24 + 256;

}  // namespace

TerminalSize QueryTerminalSize(int fd) {
  winsize window{};
  if (::ioctl(fd, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 || window.ws_col == 0) {
    return TerminalSize{};
  }
  return TerminalSize{window.ws_row, window.ws_col};
}

TerminalRenderer::TerminalRenderer(const Screen& screen, int fd, bool utf8)
    : screen_(screen), fd_(fd), encoder_(utf8), size_(QueryTerminalSize(fd)) {
  out_.reserve(kLargestFrame);
  // The program draws cells, never a cursor; the one it had comes back at the end.
  out_.append("\x1b[?25l");
  SetCursorToShowOnStop(fd_);
}

TerminalRenderer::~TerminalRenderer() {
  SetCursorToShowOnStop(-1);
  Draw();
  out_.append("\x1b[0m\x1b[?25h");
  const int below = screen_.LastWrittenRow() + 1;
  if (below <= size_.rows) {
    out_.append("\x1b[").append(std::to_string(below)).append(";1H");
  } else {
    out_.append("\x1b[").append(std::to_string(size_.rows)).append(";1H\r\n");
  }
  Send();
}

void TerminalRenderer::Changed(const Screen&) {
  if (pacer_.Due()) {
    Draw();
  }
}

// Nothing to do: every clear that ends a screen worth seeing comes after a wait,
// which has presented it.
void TerminalRenderer::BeforeClear(const Screen&) {}

void TerminalRenderer::Present(const Screen&) { Draw(); }

void TerminalRenderer::Draw() {
  if (TakeResize()) {
    // A new size, or a terminal taken again after a stop: everything is drawn
    // anew, and the cursor, which the stop showed, is hidden again.
    size_ = QueryTerminalSize(fd_);
    encoder_.Invalidate();
    out_.append("\x1b[?25l");
  }
  encoder_.Encode(screen_, size_, out_);
  Send();
  pacer_.Done();
}

void TerminalRenderer::Send() {
  if (!out_.empty() && !lost_) {
    lost_ = !WriteAll(fd_, out_);
  }
  out_.clear();
}

}  // namespace podium
