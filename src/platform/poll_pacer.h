#pragma once

#include <chrono>

namespace podium {

// How often a keyboard polled once per record asks the system for keys: at most
// once an interval. Even reading the clock costs more than the rest of a poll,
// so the clock is looked at only every few polls, which at a pass's pace is far
// less than the interval.
class PollPacer {
 public:
  static constexpr std::chrono::microseconds kInterval{1000};
  static constexpr int kPollsPerClockReading = 32;

  // Whether this poll is to ask the system.
  bool Due() {
    if (++pollsSinceClock_ < kPollsPerClockReading) {
      return false;
    }
    pollsSinceClock_ = 0;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastAsked_ < kInterval) {
      return false;
    }
    lastAsked_ = now;
    return true;
  }

  // The system was asked now, out of pace.
  void Asked() { lastAsked_ = std::chrono::steady_clock::now(); }

 private:
  std::chrono::steady_clock::time_point lastAsked_{};
  int pollsSinceClock_ = 0;
};

}  // namespace podium
