#pragma once

#include <string>
#include <string_view>

namespace podium {

// A path as a message shows it: in double quotes when it is empty or begins or
// ends with a blank (a space or a tab), which a reader would not see otherwise;
// as it is otherwise.
inline std::string MessagePath(std::string_view path) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::string shown;
  if (path.empty() || blank(path.front()) || blank(path.back())) {
    // Built in place: gcc 12's optimiser takes "\"" + std::string(...) for an
    // overlapping copy (-Wrestrict).
    shown.reserve(path.size() + 2);
    shown.push_back('"');
    shown.append(path);
    shown.push_back('"');
  } else {
    shown.assign(path);
  }
  return shown;
}

}  // namespace podium
