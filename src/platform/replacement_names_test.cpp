/*
 * Checks the names from both sides: how they are built, and which ones are recognised afterwards.
 * Literal names pin down the accepted form, and one generated suffix is passed through the
 * recogniser.
 */
#include "platform/replacement_names.h"

#include <gtest/gtest.h>

#include <set>

namespace podium::replacement_names {
namespace {

TEST(ReplacementNames, PrefixCutsLongNamesToStayWithinANameLength) {
  EXPECT_EQ(Prefix("BLT1"), ".BLT1.podium-");
  const std::string longName(300, 'n');
  const std::string prefix = Prefix(longName);
  EXPECT_EQ(prefix, "." + std::string(200, 'n') + ".podium-");
  // Counts the whole name: 1 + 200 + 8 bytes of prefix, 4 of tag and 6 of suffix make 219.
  EXPECT_LE(prefix.size() + kOldTag.size() + 6, 255u);
}

TEST(ReplacementNames, SuffixesTakeTheirAlphabetAndDifferFromCallToCall) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string suffix = UniqueSuffix(4242, "abc");
    ASSERT_EQ(suffix.size(), 6u);
    EXPECT_EQ(suffix.find_first_not_of("abc"), std::string::npos) << suffix;
    seen.insert(suffix);
  }
  // 50 draws from 3^6 = 729 names repeat about twice by chance, and more than
  // 20 repeats is too rare to meet; a suffix that ignores its random source
  // repeats every time.
  EXPECT_GT(seen.size(), 30u);
  // Ties the two halves together: what the generator makes from letters and digits must be
  // recognised.
  EXPECT_EQ(LeftoverOf("new-" + UniqueSuffix(1, "abcdefghijklmnopqrstuvwxyz0123456789")),
            Leftover::kNew);
}

TEST(ReplacementNames, LeftoversAreKnownByTagAndSuffixOnly) {
  struct Case {
    std::string_view rest;
    std::optional<Leftover> kind;
  };
  // The rejected names have, in turn, five characters after the tag, seven, a hyphen among the
  // six, an unknown tag, and nothing at all.
  for (const Case& c : {Case{"new-aB3xY9", Leftover::kNew}, Case{"old-000000", Leftover::kOld},
                        Case{"q1w2e3", Leftover::kBare}, Case{"new-aB3xY", std::nullopt},
                        Case{"old-aB3xY9z", std::nullopt}, Case{"new-aB3-Y9", std::nullopt},
                        Case{"keep-aB3xY9", std::nullopt}, Case{"", std::nullopt}}) {
    EXPECT_EQ(LeftoverOf(c.rest), c.kind) << c.rest;
  }
}

}  // namespace
}  // namespace podium::replacement_names
