#include "bulletin/web_text.h"

#include <cstdint>

#include "platform/terminal/cp437.h"

namespace podium {

std::string Cp437Text(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    text.append(Cp437ToUtf8(static_cast<std::uint8_t>(byte)));
  }
  return text;
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string HtmlFromCp437(std::string_view bytes) { return EscapeHtml(Cp437Text(bytes)); }

}  // namespace podium
