#pragma once

namespace podium {

// Letter case as the program knows it: only the letters a to z and A to Z have a
// case. Every other byte keeps its value, so names, settings and number text in
// any code page compare and print as they are stored.
constexpr char AsciiCapital(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char AsciiSmall(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace podium
