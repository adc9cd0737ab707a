#include "platform/windows/speaker.h"

#include <windows.h>

#include <algorithm>

#include "platform/terminal/output.h"

namespace podium {

namespace {
constexpr double kTicksPerSecond = 18.2;
// The pitches Beep takes.
constexpr int kLowestHertz = 37;
constexpr int kHighestHertz = 32767;
}  // namespace

void WindowsSpeaker::Bell() {
  // A bell that cannot be rung is no reason to stop the run.
  if (isConsole_) {
    WriteAll(fd_, "\a");
  }
}

void WindowsSpeaker::Tone(int hertz, double ticks) {
  if (!isConsole_ || !(ticks > 0)) {
    return;
  }
  const auto milliseconds = static_cast<DWORD>(std::min(ticks / kTicksPerSecond, 10.0) * 1000.0);
  if (!::Beep(static_cast<DWORD>(std::clamp(hertz, kLowestHertz, kHighestHertz)), milliseconds)) {
    Bell();
  }
}

}  // namespace podium
