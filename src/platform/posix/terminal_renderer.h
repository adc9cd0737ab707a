#pragma once

#include <string>

#include "platform/pacer.h"
#include "platform/posix/terminal_frame_encoder.h"
#include "platform/screen.h"

namespace podium {

// Shows the screen on a real terminal (standard output). Changed comes after
// every write, millions of times in a big run, so it draws at most about 30
// frames a second, looking at the clock only now and then (Pacer);
// Present draws at once, so every wait shows the exact screen. A resize
// (SIGWINCH, see SignalGuard) redraws everything at the next frame. No alternate
// screen: the last frame stays on the terminal after the run. When the renderer
// goes it draws that frame, resets the colours, shows the cursor again and puts
// it on the line below the last one the screen wrote on.
//
// A terminal that can no longer be written (hung up, closed) is not an error of
// the run: drawing just stops, and the run goes on to write its bulletins.
class TerminalRenderer : public ScreenObserver {
 public:
  // Draws `screen` on `fd`, in UTF-8 when `utf8` (else in plain ASCII). The size
  // comes from the terminal; a descriptor that is not one counts as 80x25.
  TerminalRenderer(const Screen& screen, int fd, bool utf8);
  ~TerminalRenderer() override;
  TerminalRenderer(const TerminalRenderer&) = delete;
  TerminalRenderer& operator=(const TerminalRenderer&) = delete;

  void Changed(const Screen& screen) override;
  void BeforeClear(const Screen& screen) override;
  void Present(const Screen& screen) override;

 private:
  void Draw();
  void Send();

  const Screen& screen_;
  int fd_;
  FrameEncoder encoder_;
  TerminalSize size_;
  // Reserved for the largest frame at construction, so drawing never allocates.
  std::string out_;
  Pacer pacer_{kFrameInterval, kChangesPerClockLook};
  bool lost_ = false;
};

// The size of the terminal on `fd`; 80x25 when it is not a terminal or says
// nothing useful.
TerminalSize QueryTerminalSize(int fd);

}  // namespace podium
