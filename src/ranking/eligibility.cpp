#include "ranking/rank_category.h"

namespace podium {

namespace {

// Only the letters a to z change: names in other code pages keep their bytes.
char CapitalLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringLetterCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (CapitalLetter(a[i]) != CapitalLetter(b[i])) {
      return false;
    }
  }
  return true;
}

// Blanks only (character 32): a NUL or any other byte stays part of the name.
std::string_view WithoutTrailingBlanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

}  // namespace

bool ExcludedNameTest(const Settings& settings, std::string_view name) {
  const std::string_view trimmed = WithoutTrailingBlanks(name);
  for (const std::string& excluded : settings.excluded) {
    if (SameIgnoringLetterCase(trimmed, excluded)) {
      return true;
    }
  }
  return false;
}

bool DownloadLevelRule(double slToExc, int securityLevel) {
  return slToExc > 0 && securityLevel >= slToExc;
}

}  // namespace podium
