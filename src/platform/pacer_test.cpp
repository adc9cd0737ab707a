#include "platform/pacer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace podium {
namespace {

using std::chrono::hours;
using std::chrono::nanoseconds;

// A steady clock that reads what the test sets, from its own zero up: a machine
// that booted a moment ago reads next to zero.
struct SetClock {
  using duration = nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<SetClock>;
  static constexpr bool is_steady = true;
  static time_point now() { return reading; }
  static inline time_point reading{};
};
static_assert(SetClock::is_steady, "a clock a pacer may run on");
using SetPacer = BasicPacer<SetClock>;

class PacerTest : public ::testing::Test {
 protected:
  void SetUp() override { SetClock::reading = SetClock::time_point{}; }
};

TEST_F(PacerTest, LooksAtTheClockOnTheFirstEventThenEveryNthEvent) {
  SetPacer pacer(SetClock::duration::zero(), 4);
  // With no interval every look at the clock finds the work due.
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(pacer.Due()) << round;
    EXPECT_FALSE(pacer.Due());
    EXPECT_FALSE(pacer.Due());
    EXPECT_FALSE(pacer.Due());
  }
}

TEST_F(PacerTest, WorkNeverDoneIsDueAtTheFirstLookWhateverTheClockReads) {
  // From the clock's very zero (a machine just booted) to far past the interval.
  for (const nanoseconds reading :
       {nanoseconds(0), nanoseconds(1), nanoseconds(hours(1)) - nanoseconds(1),
        nanoseconds(hours(1)), nanoseconds(hours(24 * 365))}) {
    SetClock::reading = SetClock::time_point(reading);
    SetPacer pacer(hours(1), 1);
    EXPECT_TRUE(pacer.Due()) << reading.count() << " ns after the clock's zero";
  }
}

TEST_F(PacerTest, WorkDoneIsDueAgainOnceTheIntervalHasPassed) {
  SetPacer pacer(hours(1), 1);
  ASSERT_TRUE(pacer.Due());
  pacer.Done();
  for (const nanoseconds later : {nanoseconds(0), nanoseconds(hours(1)) - nanoseconds(1)}) {
    SetClock::reading = SetClock::time_point(later);
    EXPECT_FALSE(pacer.Due()) << later.count() << " ns after it was done";
  }
  SetClock::reading = SetClock::time_point(hours(1));
  EXPECT_TRUE(pacer.Due());
  pacer.Done();
  EXPECT_FALSE(pacer.Due());
}

TEST_F(PacerTest, EventsTakenAtOnceAreGivenBackUnused) {
  SetPacer pacer(hours(1), 4);
  ASSERT_TRUE(pacer.Due());  // the first look; three quiet events follow
  pacer.Done();
  EXPECT_EQ(pacer.TakeEventsBeforeClockLook(), 3u);
  EXPECT_EQ(pacer.TakeEventsBeforeClockLook(), 0u);
  pacer.GiveBack(2);
  SetClock::reading = SetClock::time_point(hours(2));
  EXPECT_FALSE(pacer.Due());
  EXPECT_FALSE(pacer.Due());
  EXPECT_TRUE(pacer.Due());  // the clock is looked at again
}

}  // namespace
}  // namespace podium
