/*
 * Checks rounding to single precision and the overflow failure on both sides of the single range.
 */
#include "config/single_setting.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/run_failure.h"

namespace podium {
namespace {

TEST(SingleSetting, RoundsTheNumberToSingle) {
  EXPECT_EQ(SingleSetting(" 20"), 20);
  EXPECT_EQ(SingleSetting(""), 0);
  // 16777217 is 2^24 + 1, one more bit than a single's 24 can hold, so it rounds to the even
  // neighbour 16777216.
  EXPECT_EQ(SingleSetting("16777217"), 16777216);
  EXPECT_EQ(SingleSetting("-3.4E38"), static_cast<double>(-3.4e38f));
  // Just above the largest single, but still rounding down to it.
  EXPECT_EQ(SingleSetting("3.4028235E38"), std::numeric_limits<float>::max());
}

TEST(SingleSetting, BeyondTheSingleRangeIsOverflow) {
  // 1D300 fits a double, 1E400 does not.
  for (const char* text : {"1E39", "-1E39", "3.5E38", "1D300", "1E400"}) {
    try {
      SingleSetting(text);
      ADD_FAILURE() << text << " gave no failure";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), kOverflow) << text;
    }
  }
}

}  // namespace
}  // namespace podium
