#pragma once

#include <chrono>

namespace podium {

// Paces work that the events asking for it would call far too often: a frame
// on every change of the screen (millions in a big run), a look for keys on
// every poll (one a record). The work is due at most once an interval. Reading
// the clock costs more than the rest of such an event, so the clock is looked
// at only every `eventsPerClockLook` events; the first event looks at it.
//
// Work never done is due at the first look, whatever the clock reads: a steady
// clock counts from an origin of its own (on Linux the machine's boot), so its
// zero is no time "long ago". `SteadyClock` is for tests, which give it a clock
// they set.
template <class SteadyClock>
class BasicPacer {
 public:
  BasicPacer(typename SteadyClock::duration interval, unsigned eventsPerClockLook)
      : interval_(interval), eventsPerClockLook_(eventsPerClockLook) {}

  // Whether the work is due at this event.
  bool Due() {
    if (eventsUntilClockLook_ > 0) {
      --eventsUntilClockLook_;
      return false;
    }
    eventsUntilClockLook_ = eventsPerClockLook_ - 1;
    return !done_ || SteadyClock::now() - lastDone_ >= interval_;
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
    lastDone_ = SteadyClock::now();
    done_ = true;
  }

 private:
  typename SteadyClock::duration interval_;
  unsigned eventsPerClockLook_;
  unsigned eventsUntilClockLook_ = 0;
  bool done_ = false;
  typename SteadyClock::time_point lastDone_{};
};

using Pacer = BasicPacer<std::chrono::steady_clock>;

// A renderer draws at most about 30 frames a second.
constexpr std::chrono::milliseconds kFrameInterval{33};
constexpr unsigned kChangesPerClockLook = 128;

// A keyboard polled once per record asks the system for keys at most once a
// millisecond, which at a pass's pace is far less often than it is polled.
constexpr std::chrono::microseconds kKeyPollInterval{1000};
constexpr unsigned kPollsPerClockLook = 32;

}  // namespace podium
