// Every users-file record writes five candidates, nearly all of which are
// overwritten by the next one: the table must reuse its slots' buffers for them.
// This test program counts every allocation made through operator new.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "numbers/number_text.h"
#include "ranking/rank_table.h"
#include "ranking/testing/text_candidates.h"

namespace {
long allocations = 0;
std::size_t benchmark_sink = 0;  // keeps the slot reads from being optimised away
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* block = std::malloc(size == 0 ? 1 : size)) {
    return block;
  }
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace podium {
namespace {

TEST(RankTableAllocationTest, WritingCandidatesReusesTheSlotBuffers) {
  std::vector<std::string> values;
  std::vector<std::string> names;
  for (int i = 0; i < 4000; ++i) {
    // Rising, falling and longest-form double texts, with 25-character names.
    const double value = i % 3 == 0 ? i : i % 3 == 1 ? -i : (1.234567890123456 + i * 1e-12) * 1e20;
    values.push_back(NumberToText(value, NumberKind::kDouble));
    names.push_back("Caller " + std::to_string(i));
    names.back().resize(25, ' ');
  }
  ASSERT_EQ(values[2], " 1.234567890125456D+20");  // beyond any small-string buffer
  RankTable table(50);
  const long before = allocations;
  for (std::size_t i = 0; i < values.size(); ++i) {
    testing::InsertText(table, values[i], names[i], "12:34", "961130");
  }
  EXPECT_EQ(allocations - before, 0);
  EXPECT_EQ(table.slot(0).valueText, values[3998]);  // the largest, written last of its kind
}

// Candidates inserted by value get their text when a slot is read; that text goes
// into the slot's own buffer too, the longest double text included.
TEST(RankTableAllocationTest, TextsOfValuesAreMadeInTheSlotBuffers) {
  std::vector<std::string> names;
  for (int i = 0; i < 4000; ++i) {
    names.push_back("Caller " + std::to_string(i));
    names.back().resize(25, ' ');
  }
  RankTable table(50);
  const long before = allocations;
  for (int i = 0; i < 4000; ++i) {
    const double value = i % 3 == 0 ? i : i % 3 == 1 ? -i : (1.234567890123456 + i * 1e-12) * 1e20;
    table.InsertCandidate(value, NumberKind::kDouble, names[static_cast<std::size_t>(i)],
                          std::string_view("12:34"), std::string_view("961130"));
    if (i % 7 == 0) {
      for (int slot = 0; slot < table.slotCount(); ++slot) {
        benchmark_sink += table.slot(slot).valueText.size();
      }
    }
  }
  EXPECT_EQ(allocations - before, 0);
  EXPECT_EQ(table.slot(0).valueText, " 1.234567894121456D+20");  // the largest, 3998
}

}  // namespace
}  // namespace podium
