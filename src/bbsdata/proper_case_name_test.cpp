#include "bbsdata/proper_case_name.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

namespace podium {
namespace {

std::string Padded(std::string name) {
  name.resize(25, ' ');
  return name;
}

std::string Proper(std::string name) {
  ProperCaseName(name);
  return name;
}

TEST(ProperCaseName, CapitalisesTheFirstWordAndTheWordAfterTheFirstBlankOnly) {
  const struct {
    std::string stored;
    std::string shown;
  } cases[] = {
      {"JOHN SMITH", "John Smith"},
      {"MARY ANN VAN DYKE", "Mary Ann van dyke"},
      {"JOHN  SMITH", "John  smith"},  // the character after the first blank is a blank
      {"O'BRIEN", "O'brien"},
      {" JOHN", " John"},
      {"", ""},  // blanks only
      {"john smith", "John Smith"},
      {"1ST USER", "1st User"},
      {"J\x81RGEN M\x81LLER", "J\x81rgen M\x81ller"},  // code page 437 bytes stay
      {"\x8E" "GIDIUS \x99ZT", "\x8E" "gidius \x99zt"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "Abcdefghijklmnopqrstuvwxy"},  // all 25 used
      {"ABCDEFGHIJKLMNOPQRSTUVW Y", "Abcdefghijklmnopqrstuvw Y"},  // last byte capitalised
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Proper(Padded(c.stored)), Padded(c.shown)) << c.stored;
  }
}

TEST(ProperCaseName, ChangesOnlyLettersAToZAndKeepsTheLength) {
  std::mt19937 random(3);
  for (int i = 0; i < 10'000; ++i) {
    std::string name(25, ' ');
    for (char& c : name) {
      c = static_cast<char>(random() % 256);
    }
    const std::string shown = Proper(name);
    ASSERT_EQ(shown.size(), name.size());
    for (std::size_t k = 0; k < name.size(); ++k) {
      const auto before = static_cast<unsigned char>(name[k]);
      const auto after = static_cast<unsigned char>(shown[k]);
      if (std::isalpha(before) == 0 || before > 127) {
        ASSERT_EQ(after, before) << k;
      } else {
        ASSERT_EQ(std::tolower(after), std::tolower(before)) << k;
      }
    }
  }
}

}  // namespace
}  // namespace podium
