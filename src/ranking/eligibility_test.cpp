#include <gtest/gtest.h>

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
}

TEST(ExcludedNameTest, EmptySettingExcludesBlankNamesButNotNulNames) {
  const Settings oneEmpty = WithExcluded({"a", "b", "", "c", "d"});
  EXPECT_TRUE(ExcludedNameTest(oneEmpty, Name("")));
  EXPECT_TRUE(ExcludedNameTest(oneEmpty, ""));
  EXPECT_FALSE(ExcludedNameTest(oneEmpty, Name("", '\0')));
  EXPECT_FALSE(ExcludedNameTest(oneEmpty, Name("A B")));

  const Settings noneEmpty = WithExcluded({"a", "b", "e", "c", "d"});
  EXPECT_FALSE(ExcludedNameTest(noneEmpty, Name("")));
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
