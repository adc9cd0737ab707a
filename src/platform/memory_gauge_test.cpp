#include "platform/memory_gauge.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace podium {
namespace {

// Gives its readings in turn, counting how often it was asked.
class ScriptedGauge : public PacedMemoryGauge {
 public:
  explicit ScriptedGauge(std::vector<std::optional<std::uint64_t>> readings)
      : readings_(std::move(readings)) {}
  int asked = 0;

 private:
  std::optional<std::uint64_t> Measure() override { return readings_.at(asked++); }
  std::vector<std::optional<std::uint64_t>> readings_;
};

TEST(PacedMemoryGauge, AsksOnceAnIntervalAndKeepsTheLastFigureOfAFailedReading) {
  ScriptedGauge gauge({std::nullopt, 4096, std::nullopt});
  EXPECT_EQ(gauge.FreeBytes(), 0u);  // nothing read yet
  EXPECT_EQ(gauge.FreeBytes(), 0u);
  EXPECT_EQ(gauge.asked, 1);
  std::this_thread::sleep_for(PacedMemoryGauge::kRefreshInterval);
  EXPECT_EQ(gauge.FreeBytes(), 4096u);
  EXPECT_EQ(gauge.asked, 2);
  std::this_thread::sleep_for(PacedMemoryGauge::kRefreshInterval);
  EXPECT_EQ(gauge.FreeBytes(), 4096u);  // the failed reading keeps it
  EXPECT_EQ(gauge.asked, 3);
}

}  // namespace
}  // namespace podium
