#include "html_page.h"

#include <array>

#include "bulletin/web_text.h"
#include "platform/terminal/cp437.h"

namespace bullview {

using podium::EscapeHtml;

namespace {

// The 16 colours of a PC text screen, in palette order.
constexpr std::array<std::string_view, 16> kPalette = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

std::string StyleSheet() {
  std::string css =
      "body { background: #000000; margin: 1em; }\n"
      "pre { font-family: monospace; width: 80ch; margin: 0; line-height: 1.2;"
      " color: #aaaaaa; background: #000000; }\n";
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    css += ".f" + std::to_string(i) + " { color: " + std::string(kPalette[i]) + "; }\n";
  }
  // Eight background classes are enough because the layout drops the blink bit, which keeps the
  // high nibble at 7 or less.
  for (std::size_t i = 0; i < 8; ++i) {
    css += ".b" + std::to_string(i) + " { background: " + std::string(kPalette[i]) + "; }\n";
  }
  return css;
}

void AppendRow(std::string& out, const Row& row) {
  std::size_t i = 0;
  while (i < row.size()) {
    const std::uint8_t colour = row[i].colour;
    const bool coloured = colour != kDefaultColour;
    if (coloured) {
      out += "<span class=\"f" + std::to_string(colour & 0x0F) + " b" +
             std::to_string(colour >> 4) + "\">";
    }
    std::string text;
    // The first pass always matches, since `colour` came from this cell, so `i` advances and the
    // outer loop ends. Colour 0x1F, for example, opens a span of class "f15 b1".
    for (; i < row.size() && row[i].colour == colour; ++i) {
      text.append(podium::Cp437ToUtf8(row[i].character));
    }
    out += EscapeHtml(text);
    if (coloured) out += "</span>";
  }
  out += '\n';
}

}  // namespace

std::string HtmlPage(const std::vector<Row>& rows, std::string_view title) {
  std::string page = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                     EscapeHtml(title) + "</title>\n<style>\n" + StyleSheet() +
                     "</style>\n</head>\n<body>\n<pre>\n";
  for (const Row& row : rows) AppendRow(page, row);
  page += "</pre>\n</body>\n</html>\n";
  return page;
}

}  // namespace bullview
