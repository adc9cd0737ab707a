#include "bbsdata/proper_case_name.h"

#include <cstddef>

namespace podium {

namespace {

char ToSmall(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char ToCapital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

void ProperCaseName(std::span<char> name) {
  std::size_t length = name.size();
  while (length > 0 && name[length - 1] == ' ') {
    --length;
  }
  for (std::size_t i = 0; i < length; ++i) {
    name[i] = ToSmall(name[i]);
  }
  if (length == 0) {
    return;  // blanks only: nothing to change
  }
  name[0] = ToCapital(name[0]);
  for (std::size_t i = 0; i < length; ++i) {
    if (name[i] == ' ') {
      // The name does not end in a blank, so a character follows this one.
      name[i + 1] = ToCapital(name[i + 1]);
      return;
    }
  }
}

}  // namespace podium
