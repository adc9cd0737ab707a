#pragma once

#include <chrono>

namespace podium {

// When a renderer told of every change of the screen draws a frame: at most one
// per kInterval. The screen changes after every write, millions of times in a
// big run, so the clock is looked at only every kChangesPerClockCheck changes.
class FramePacer {
 public:
  static constexpr unsigned kChangesPerClockCheck = 128;
  static constexpr std::chrono::milliseconds kInterval{33};

  // Whether this change is to be drawn now.
  bool Due() {
    if (changesUntilClockCheck_ > 0) {
      --changesUntilClockCheck_;
      return false;
    }
    changesUntilClockCheck_ = kChangesPerClockCheck - 1;
    return std::chrono::steady_clock::now() - lastFrame_ >= kInterval;
  }

  // A frame was drawn now.
  void Drew() { lastFrame_ = std::chrono::steady_clock::now(); }

 private:
  unsigned changesUntilClockCheck_ = 0;
  std::chrono::steady_clock::time_point lastFrame_{};
};

}  // namespace podium
