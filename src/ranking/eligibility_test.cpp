#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ranking/rank_category.h"

namespace podium {
namespace {

std::string Name(std::string_view name, char fill = ' ') {
  std::string padded(name);
  padded.resize(25, fill);
  return padded;
}

Settings WithExcluded(std::array<std::string, 5> excluded) {
  Settings settings;
  settings.excluded = std::move(excluded);
  return settings;
}

TEST(ExcludedNameTest, ComparesLettersWithoutCaseAndTheSettingAsWritten) {
  const Settings settings = WithExcluded({"john smith", "Sysop ", " Lead", "O'Brien-2", "Zoe"});
  const struct {
    std::string name;
    bool excluded;
  } cases[] = {
      {Name("JOHN SMITH"), true},
      {Name("John Smith"), true},
      {"john smith", true},  // no padding at all
      {Name("JOHN SMITHS"), false},
      {Name("JOHN"), false},
      {Name("SYSOP"), false},  // the setting's trailing blank is kept
      {Name("SYSOP "), false},
      {Name(" LEAD"), true},  // leading blanks count on both sides
      {Name("LEAD"), false},
      {Name("o'brien-2"), true},  // only a to z change case
      {Name("ZOE\t"), false},     // a tab is not a blank
      {Name(std::string("ZOE\0", 4)), false},
      {Name(""), false},  // no setting is empty
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExcludedNameTest(settings, c.name), c.excluded) << "[" << c.name << "]";
  }
}

TEST(ExcludedNameTest, LettersOutsideAToZKeepTheirCase) {
  // Code page 437: 0x84 is a small a with diaeresis, 0x8E the capital one.
  const Settings settings = WithExcluded({"\x84sa", "x", "x", "x", "x"});
  EXPECT_TRUE(ExcludedNameTest(settings, Name("\x84SA")));
  EXPECT_FALSE(ExcludedNameTest(settings, Name("\x8ESA")));
  EXPECT_TRUE(ExcludedNames(settings).Contains(Name("\x84SA")));
  EXPECT_FALSE(ExcludedNames(settings).Contains(Name("\x8ESA")));
}

TEST(ExcludedNameTest, EmptySettingExcludesBlankNamesButNotNulNames) {
  const Settings oneEmpty = WithExcluded({"a", "b", "", "c", "d"});
  EXPECT_TRUE(ExcludedNameTest(oneEmpty, Name("")));
  EXPECT_TRUE(ExcludedNameTest(oneEmpty, ""));
  EXPECT_FALSE(ExcludedNameTest(oneEmpty, Name("", '\0')));
  EXPECT_FALSE(ExcludedNameTest(oneEmpty, Name("A B")));

  const Settings noneEmpty = WithExcluded({"a", "b", "e", "c", "d"});
  EXPECT_FALSE(ExcludedNameTest(noneEmpty, Name("")));
  EXPECT_TRUE(ExcludedNames(oneEmpty).Contains(Name("")));
  EXPECT_FALSE(ExcludedNames(oneEmpty).Contains(Name("", '\0')));
  EXPECT_FALSE(ExcludedNames(noneEmpty).Contains(Name("")));
}

// The test decides from a name's first letter without trimming it first, and
// ExcludedNames from its table of first bytes; both must answer as trimming the
// trailing blanks and comparing as capitals does, for names and settings made of
// a few letters, blanks and NULs in any order.
TEST(ExcludedNameTest, AnswersAsTrimmingAndComparingDoes) {
  std::mt19937 random(25);
  const char alphabet[] = {'a', 'A', 'b', ' ', ' ', '\0'};
  const auto text = [&](int longest) {
    std::string t(
        std::uniform_int_distribution<std::size_t>(0, static_cast<std::size_t>(longest))(random),
        ' ');
    for (char& c : t) {
      c = alphabet[std::uniform_int_distribution<int>(0, 5)(random)];
    }
    return t;
  };
  const auto capitals = [](std::string t) {
    for (char& c : t) {
      c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return t;
  };
  for (int i = 0; i < 100000; ++i) {
    const Settings settings = WithExcluded({text(4), text(4), text(4), text(4), text(4)});
    const std::string name = text(6);
    std::string trimmed = capitals(name);
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
    bool expected = false;
    for (const std::string& excluded : settings.excluded) {
      expected = expected || trimmed == capitals(excluded);
    }
    ASSERT_EQ(ExcludedNameTest(settings, name), expected) << "[" << name << "]";
    ASSERT_EQ(ExcludedNames(settings).Contains(name), expected) << "[" << name << "]";
  }
}

TEST(DownloadLevelRuleTest, BarsLevelsAtOrAboveAPositiveSetting) {
  const struct {
    double slToExc;
    int securityLevel;
    bool barred;
  } cases[] = {
      {100, 100, true}, {100, 99, false}, {100, 255, true},  {0, 255, false},
      {0, 0, false},    {-5, 0, false},   {10.5, 10, false}, {10.5, 11, true},
      {1, 0, false},    {1, 1, true},     {255, 255, true},  {256, 255, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DownloadLevelRule(c.slToExc, c.securityLevel), c.barred)
        << c.slToExc << " / " << c.securityLevel;
  }
}

}  // namespace
}  // namespace podium
