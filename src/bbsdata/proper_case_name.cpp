#include "bbsdata/proper_case_name.h"

#include <algorithm>

#include "numbers/ascii_case.h"

namespace podium {

// The rule capitalises the character after the first blank only when that blank
// lies inside the name, before its trailing blanks. A first blank that is
// already trailing is followed by another blank (or by nothing), and a blank
// stays a blank, so the trailing blanks need not be found at all.
void ProperCaseName(std::span<char> name) {
  if (name.empty()) {
    return;
  }
  const auto blank = std::find(name.begin(), name.end(), ' ');
  std::transform(name.begin(), name.end(), name.begin(), AsciiSmall);
  name[0] = AsciiCapital(name[0]);
  if (blank != name.end() && blank + 1 != name.end()) {
    blank[1] = AsciiCapital(blank[1]);
  }
}

}  // namespace podium
