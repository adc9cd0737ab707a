#include "bbsdata/proper_case_name.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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
      {"\x8E"
       "GIDIUS \x99ZT",
       "\x8E"
       "gidius \x99zt"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "Abcdefghijklmnopqrstuvwxy"},  // all 25 used
      {"ABCDEFGHIJKLMNOPQRSTUVW Y", "Abcdefghijklmnopqrstuvw Y"},  // last byte capitalised
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Proper(Padded(c.stored)), Padded(c.shown)) << c.stored;
  }
}

// The rule as stated, step by step, to hold the fast version against.
std::string ReferenceProperCase(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 32);
  std::size_t length = name.size();
  while (length > 0 && name[length - 1] == ' ') --length;
  for (std::size_t p = 0; p < length; ++p) {
    if (name[p] == ' ') {
      if (name[p + 1] >= 'a' && name[p + 1] <= 'z')
        name[p + 1] = static_cast<char>(name[p + 1] - 32);
      break;
    }
  }
  return name;
}

TEST(ProperCaseName, AgreesWithTheRuleOnRandomBytesOfAnyLength) {
  std::mt19937 random(3);
  const std::string alphabet = "AZaz@[`{ \x80\xC1\xDA\xFF\x81.'";
  for (int i = 0; i < 200'000; ++i) {
    std::string name(random() % 40, ' ');
    for (char& c : name) {
      // Half the bytes from anywhere, half from the edges of the letter ranges.
      c = random() % 2 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
    }
    if (random() % 2) {  // trailing blanks, as stored names have
      std::fill(name.begin() + static_cast<std::ptrdiff_t>(random() % (name.size() + 1)),
                name.end(), ' ');
    }
    ASSERT_EQ(Proper(name), ReferenceProperCase(name)) << name;
  }
}

// A stored-width name with its first blank at every place, alone or before
// further words, with and without letters in bytes 16 to 24: each place of the
// capital after it takes its own path through the vector form.
TEST(ProperCaseName, StoredWidthNamesWithTheFirstBlankAnywhere) {
  for (std::size_t blank = 0; blank < 25; ++blank) {
    for (const char* rest : {"", "ZZ", "QQ RR SS TT UU VV WW XX YY"}) {
      std::string name = Padded(std::string(blank, 'N') + ' ' + rest);
      name.resize(25);
      EXPECT_EQ(Proper(name), ReferenceProperCase(name)) << '"' << name << '"';
    }
  }
}

// A name already in display form comes back unchanged, so a name may be put
// into display form again wherever it is shown (a period's tables get names
// their caller already capitalised). Random bytes of any length, and
// stored-width names with the first blank at every place, for the vector form.
TEST(ProperCaseName, DisplayFormStaysAsItIs) {
  std::mt19937 random(11);
  const std::string alphabet = "AZaz@[`{ \x80\xC1\xDA\xFF\x81.'";
  std::vector<std::string> names;
  for (int i = 0; i < 100'000; ++i) {
    std::string name(random() % 2 ? 25 : random() % 40, ' ');
    for (char& c : name) {
      c = random() % 2 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
    }
    names.push_back(name);
  }
  for (std::size_t blank = 0; blank < 25; ++blank) {
    names.push_back(Padded(std::string(blank, 'n') + " q " + std::string(20, 'R')).substr(0, 25));
  }
  for (const std::string& name : names) {
    const std::string once = Proper(name);
    ASSERT_EQ(Proper(once), once) << '"' << name << '"';
  }
}

}  // namespace
}  // namespace podium
