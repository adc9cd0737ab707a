#pragma once

#include "platform/speaker.h"

namespace podium {

// The console's bell, and a tone of its own pitch through the system's Beep.
// When standard output is not a console (a batch log) nothing sounds and nothing
// is written: a BEL byte in a log file helps nobody.
class WindowsSpeaker : public Speaker {
 public:
  // Rings on `fd` when `isConsole`.
  WindowsSpeaker(int fd, bool isConsole) : fd_(fd), isConsole_(isConsole) {}
  void Bell() override;
  // Beeps for the ticks' time in milliseconds; rings the bell where the system
  // has no tone to give.
  void Tone(int hertz, double ticks) override;

 private:
  int fd_;
  bool isConsole_;
};

}  // namespace podium
