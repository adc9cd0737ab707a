#include "platform/pacer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace podium {
namespace {

using std::chrono::hours;

TEST(Pacer, LooksAtTheClockOnTheFirstEventThenEveryNthEvent) {
  Pacer pacer(std::chrono::steady_clock::duration::zero(), 4);
  // With no interval every look at the clock finds the work due.
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(pacer.Due()) << round;
    EXPECT_FALSE(pacer.Due());
    EXPECT_FALSE(pacer.Due());
    EXPECT_FALSE(pacer.Due());
  }
}

TEST(Pacer, WorkDoneWithinTheIntervalIsNotDueAgain) {
  Pacer pacer(hours(1), 1);
  EXPECT_TRUE(pacer.Due());  // never done: due at once
  pacer.Done();
  for (int event = 0; event < 5; ++event) {
    EXPECT_FALSE(pacer.Due()) << event;
  }
}

}  // namespace
}  // namespace podium
