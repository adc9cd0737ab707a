#pragma once

#include <string>
#include <string_view>

namespace podium {

// A path as a message shows it: in double quotes when it is empty or begins or
// ends with a blank (a space or a tab), which a reader would not see otherwise;
// as it is otherwise.
inline std::string MessagePath(std::string_view path) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (path.empty() || blank(path.front()) || blank(path.back())) {
    return "\"" + std::string(path) + "\"";
  }
  return std::string(path);
}

}  // namespace podium
