#include "run/timed_prompt.h"

namespace podium {

namespace {
// How long the wait sleeps between two looks at the keyboard: short enough that
// a key ends it at once, long enough not to spin.
constexpr double kPollInterval = 0.01;
}  // namespace

void TimedPrompt(Screen& screen, Keyboard& keyboard, Clock& clock, bool isWatched) {
  screen.Present();
  if (!isWatched) {
    return;
  }
  const double start = clock.SecondsSinceMidnight();
  double elapsed = 0;
  bool first = true;
  while (elapsed < kPromptSeconds) {
    const int key = first ? keyboard.PollNow() : keyboard.Poll();
    first = false;
    elapsed = SecondsBetween(start, clock.SecondsSinceMidnight());
    if (key != kNoKey && key != kEndOfInput) {
      elapsed = kPromptSeconds;
    } else if (elapsed < kPromptSeconds) {
      clock.Pause(kPollInterval);
    }
  }
}

}  // namespace podium
