#pragma once

#include <span>

#include "bbsdata/proper_case_vectors.h"

namespace podium {

// The rule byte by byte, for names of any width.
void ProperCaseAnyWidth(std::span<char> name);

// Puts a stored name (capitals, blank-padded) into the display form used on the
// console, in the rank tables and in the bulletins, in place: letters A to Z
// become small, then the first character and the character right after the first
// blank inside the name (trailing blanks do not count) become capitals when they
// are letters a to z. Only the word after the first blank gets a capital, so
// "MARY ANN VAN DYKE" shows as "Mary Ann van dyke"; callers' bulletins have always
// looked like that. No other byte changes (code page 437 letters included) and
// the length stays.
// Names of the stored width take the vector form where the processor has one.
inline void ProperCaseName(std::span<char> name) {
#ifdef PODIUM_NAME_VECTORS
  if (name.size() == name_vectors::kStoredNameWidth) {
    name_vectors::ProperCaseStoredWidth(name.data());
    return;
  }
#endif
  ProperCaseAnyWidth(name);
}

}  // namespace podium
