#pragma once

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace podium {

constexpr double kPromptSeconds = 10.0;

// Waits up to ten seconds, or until a key, which is dropped. Each wait counts from
// its own start, also across midnight. The exact screen is shown first. When the
// screen `isWatched` by no one (standard output a log), the wait ends at once:
// it only gives a reader time, and an unattended run should not idle.
void TimedPrompt(Screen& screen, Keyboard& keyboard, Clock& clock, bool isWatched);

}  // namespace podium
