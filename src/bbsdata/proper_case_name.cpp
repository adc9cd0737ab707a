#include "bbsdata/proper_case_name.h"

#include <algorithm>

namespace podium {

namespace {

char SmallLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

// The rule capitalises the character after the first blank only when that blank
// lies inside the name, before its trailing blanks. A first blank that is
// already trailing is followed by another blank (or by nothing), and a blank
// stays a blank, so the trailing blanks need not be found at all.
void ProperCaseAnyWidth(std::span<char> name) {
  if (name.empty()) {
    return;
  }
  const auto blank = std::find(name.begin(), name.end(), ' ');
  std::transform(name.begin(), name.end(), name.begin(), SmallLetter);
  name[0] = Capital(name[0]);
  if (blank != name.end() && blank + 1 != name.end()) {
    blank[1] = Capital(blank[1]);
  }
}

}  // namespace podium
