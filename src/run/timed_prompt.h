#pragma once

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace podium {

constexpr double kPromptSeconds = 10.0;

// Waits up to ten seconds, or until a key, which is dropped. Each wait counts from
// its own start, also across midnight. The exact screen is shown first.
void TimedPrompt(Screen& screen, Keyboard& keyboard, Clock& clock);

}  // namespace podium
