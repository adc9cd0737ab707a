#include "platform/replacement_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace podium::replacement_names {
namespace {

// Whether `entry` is taken for a leftover of the file `name`, as a cleanup
// beside `name` takes it.
bool IsLeftoverOf(const std::string& entry, const std::string& name) {
  const std::string prefix = Prefix(name);
  return entry.starts_with(prefix) && LeftoverOf(std::string_view(entry).substr(prefix.size()));
}

// A bulletin and its topic files, NAME and NAME.0 to NAME.3, at every length
// where cutting a name could make them meet: each file's temporary names fit in
// a name and are taken for leftovers of that file alone, and a run lock for none.
TEST(ReplacementNames, EveryNameHasTemporariesOfItsOwnThatFitANameAtAnyLength) {
  for (const std::size_t length : {1, 183, 190, 198, 199, 200, 201, 202, 210, 240, 250, 253}) {
    const std::string base(length, 'n');
    std::vector<std::string> names = {base};
    for (const char* topic : {".0", ".1", ".2", ".3"}) {
      names.push_back(base + topic);
    }
    for (const std::string& name : names) {
      const std::string temporary = Prefix(name) + std::string(kNewTag) + "aB3xY9";
      const std::string kept = Prefix(name) + std::string(kOldTag) + "aB3xY9";
      const std::string bare = Prefix(name) + "aB3xY9";
      EXPECT_LE(temporary.size(), 255u) << name.size();
      EXPECT_LE(LockName(name).size(), 255u) << name.size();
      for (const std::string& other : names) {
        for (const std::string& entry : {temporary, kept, bare}) {
          EXPECT_EQ(IsLeftoverOf(entry, other), other == name)
              << name.size() << "-byte name's " << entry.substr(name.size()) << " beside the "
              << other.size() << "-byte name";
        }
        EXPECT_FALSE(IsLeftoverOf(LockName(name), other)) << name.size() << " " << other.size();
      }
    }
  }
  EXPECT_EQ(Prefix("BLT1"), ".BLT1.podium-");
  EXPECT_EQ(LockName("PODIUM.BLT"), ".PODIUM.BLT.podium-lock");
  EXPECT_EQ(Prefix(std::string(200, 'n')), "." + std::string(200, 'n') + ".podium-");
}

// Where the system takes names without their case, one file's names in two
// cases get keys that differ in that case alone; byte for byte, they are two
// files with keys of their own.
TEST(ReplacementNames, NamesDifferingInCaseAloneShareTheirKeyWhereTheSystemFoldsThem) {
  const auto folded = [](std::string text) {
    for (char& c : text) {
      c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
  };
  const std::string upper = std::string(230, 'N') + ".BLT";
  const std::string lower = std::string(230, 'n') + ".blt";
  EXPECT_EQ(folded(Prefix(upper, NameCase::kFolded)), folded(Prefix(lower, NameCase::kFolded)));
  EXPECT_NE(folded(Prefix(upper)), folded(Prefix(lower)));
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
