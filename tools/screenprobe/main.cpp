// A small program for the real-terminal tests. Through the real renderer and
// keyboard it draws what the run's screens are made of (a double-line frame of
// code page 437 characters in cyan on black, a line of accented names, a counter
// rewritten many thousand times), presents the screen, waits for one key and
// exits with a status that says which key it was: Escape 27, a key that sends a
// sequence 2, any other key 1, end of input 3. An end signal gives 128 plus the
// signal's number, as it does in a run.

#include <string>

#include "platform/posix/platform.h"
#include "platform/run_failure.h"

namespace {

constexpr int kFrameSideRows = 11;
constexpr int kCounts = 100000;

void DrawFrame(podium::Screen& screen) {
  screen.Print("\xC9" + std::string(77, '\xCD') + "\xBB");
  screen.LineEnd();
  for (int row = 0; row < kFrameSideRows; ++row) {
    screen.Print("\xBA" + std::string(77, ' ') + "\xBA");
    screen.LineEnd();
  }
  screen.Print("\xC8" + std::string(77, '\xCD') + "\xBC");
  screen.LineEnd();
}

int StatusFor(int key) {
  switch (key) {
    case podium::kEscapeKey:
      return 27;
    case podium::kSequenceKey:
      return 2;
    case podium::kEndOfInput:
      return 3;
    default:
      return 1;
  }
}

}  // namespace

int main() {
  podium::PosixPlatform platform;
  try {
    podium::Screen& screen = platform.screen;
    screen.SetColours(3, 0);
    screen.Cls();
    DrawFrame(screen);
    screen.Locate(5, 3);
    screen.Print(
        "Caf\x82 M\x81ller \xA5"
        "and\xA3 \x99rjan");  // Café Müller Ñandú Örjan
    for (int count = 1; count <= kCounts; ++count) {
      screen.Locate(7, 3);
      screen.Print("Count: " + std::to_string(count));
    }
    screen.Locate(9, 3);
    screen.Print("Press a key");
    screen.Present();
    return StatusFor(platform.keyboard.WaitKey());
  } catch (const podium::EndOfRun& end) {
    return end.exitStatus();
  }
}
