#include "platform/posix/memory_gauge.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

TEST(ParseMemAvailable, ReadsTheKibibytesOfItsOwnLine) {
  const std::string meminfo =
      "MemTotal:       32768000 kB\n"
      "MemFree:         1000000 kB\n"
      "MemAvailable:   24420664 kB\n"
      "Buffers:          123456 kB\n";
  EXPECT_EQ(ParseMemAvailable(meminfo), 24420664ull * 1024);
  EXPECT_EQ(ParseMemAvailable("MemAvailable: 7 kB"), 7ull * 1024);
}

TEST(ParseMemAvailable, NothingUsableGivesNothing) {
  for (const std::string text : {
           "",
           "MemTotal: 100 kB\nMemFree: 50 kB\n",        // an old kernel without the line
           "XMemAvailable: 100 kB\n",                   // not at the start of a line
           "MemAvailable:\n",                           // no number
           "MemAvailable: 99999999999999999999999 kB",  // past any byte count
       }) {
    EXPECT_EQ(ParseMemAvailable(text), std::nullopt) << text;
  }
  EXPECT_EQ(ParseMemAvailable("XMemAvailable: 1 kB\nMemAvailable: 2 kB\n"), 2048u);
}

TEST(PosixMemoryGauge, MeasuresOnceAndAnswersFromItBetweenRefreshes) {
  PosixMemoryGauge gauge;
  const std::uint64_t first = gauge.FreeBytes();
  EXPECT_GT(first, 0u);
  // The system's figure moves all the time; an unchanged one means no new reading.
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(gauge.FreeBytes(), first);
  }
}

}  // namespace
}  // namespace podium
