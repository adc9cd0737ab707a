#pragma once

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace podium {

constexpr double kPromptSeconds = 10.0;

// Waits up to ten seconds, or until a key, which is dropped. Each wait counts from
// its own start, also across midnight. The exact screen is shown first.
void TimedPrompt(Screen& screen, Keyboard& keyboard, Clock& clock);

// Seconds from `start` to `now`, both seconds since midnight, for spans shorter
// than a day: a negative difference means midnight passed in between.
double SecondsBetween(double start, double now);

}  // namespace podium
