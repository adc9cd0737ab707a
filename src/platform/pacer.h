#pragma once

#include <chrono>

namespace podium {

// Paces work that the events asking for it would call far too often: a frame
// on every change of the screen (millions in a big run), a look for keys on
// every poll (one a record). The work is due at most once an interval. Reading
// the clock costs more than the rest of such an event, so the clock is looked
// at only every `eventsPerClockLook` events; the first event looks at it.
class Pacer {
 public:
  Pacer(std::chrono::steady_clock::duration interval, unsigned eventsPerClockLook)
      : interval_(interval), eventsPerClockLook_(eventsPerClockLook) {}

  // Whether the work is due at this event.
  bool Due() {
    if (eventsUntilClockLook_ > 0) {
      --eventsUntilClockLook_;
      return false;
    }
    eventsUntilClockLook_ = eventsPerClockLook_ - 1;
    return !done_ || std::chrono::steady_clock::now() - lastDone_ >= interval_;
  }

  // The events from now on that are certain not to be due, all taken at once:
  // the next Due looks at the clock. GiveBack returns the ones not used.
  unsigned TakeEventsBeforeClockLook() {
    const unsigned events = eventsUntilClockLook_;
    eventsUntilClockLook_ = 0;
    return events;
  }
  void GiveBack(unsigned events) { eventsUntilClockLook_ += events; }

  // The work was done now, in pace or out of it.
  void Done() {
    lastDone_ = std::chrono::steady_clock::now();
    done_ = true;
  }

 private:
  std::chrono::steady_clock::duration interval_;
  unsigned eventsPerClockLook_;
  unsigned eventsUntilClockLook_ = 0;
  // The steady clock counts from the machine's start: a work never done is due
  // however recently it started.
  bool done_ = false;
  std::chrono::steady_clock::time_point lastDone_{};
};

// A renderer draws at most about 30 frames a second.
constexpr std::chrono::milliseconds kFrameInterval{33};
constexpr unsigned kChangesPerClockLook = 128;

// A keyboard polled once per record asks the system for keys at most once a
// millisecond, which at a pass's pace is far less often than it is polled.
constexpr std::chrono::microseconds kKeyPollInterval{1000};
constexpr unsigned kPollsPerClockLook = 32;

}  // namespace podium
