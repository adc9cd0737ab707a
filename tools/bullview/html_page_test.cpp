#include "html_page.h"

#include <gtest/gtest.h>

namespace bullview {
namespace {

TEST(HtmlPage, EscapesBulletinTextAndTitle) {
  const std::string page = HtmlPage(LayOutBulletin("<b>R&D</b>\r\n"), "<BULL>");
  EXPECT_NE(page.find("<title>&lt;BULL&gt;</title>"), std::string::npos);
  EXPECT_NE(page.find("&lt;b&gt;R&amp;D&lt;/b&gt;\n"), std::string::npos);
  // This searches the whole page, and the page's own "<body>" tag does not match because its 'b'
  // is not followed by '>'.
  EXPECT_EQ(page.find("<b>"), std::string::npos);
}

// The style sheet is written out here instead of being built from the palette, so any change to
// the colours or rules in StyleSheet has to be repeated in this text.
constexpr char kStyle[] =
    "<style>\n"
    "body { background: #000000; margin: 1em; }\n"
    "pre { font-family: monospace; width: 80ch; margin: 0; line-height: 1.2; color: #aaaaaa;"
    " background: #000000; }\n"
    ".f0 { color: #000000; }\n.f1 { color: #0000aa; }\n.f2 { color: #00aa00; }\n"
    ".f3 { color: #00aaaa; }\n.f4 { color: #aa0000; }\n.f5 { color: #aa00aa; }\n"
    ".f6 { color: #aa5500; }\n.f7 { color: #aaaaaa; }\n.f8 { color: #555555; }\n"
    ".f9 { color: #5555ff; }\n.f10 { color: #55ff55; }\n.f11 { color: #55ffff; }\n"
    ".f12 { color: #ff5555; }\n.f13 { color: #ff55ff; }\n.f14 { color: #ffff55; }\n"
    ".f15 { color: #ffffff; }\n"
    ".b0 { background: #000000; }\n.b1 { background: #0000aa; }\n"
    ".b2 { background: #00aa00; }\n.b3 { background: #00aaaa; }\n"
    ".b4 { background: #aa0000; }\n.b5 { background: #aa00aa; }\n"
    ".b6 { background: #aa5500; }\n.b7 { background: #aaaaaa; }\n"
    "</style>\n";

// The head of a combined bulletin: three heading lines with their colour codes,
// a header file drawn with box characters, and two table rows.
TEST(HtmlPage, SmallBulletinAsAWholePage) {
  const std::string bulletin =
      "@X0F\r\n"
      "@X0FPodium Version 3.0 (The Podium Developers)\r\n"
      "Top@X0E 10 @X0BCallers Ranked - Last Processed At 09:05 On 11-30-1996\r\n"
      "@X1F\xC9\xCD\xCD\xBB@X00 Messages & Files <all> @X9Cblink\r\n"
      "@X1F\xC8\xCD\xCD\xBC\r\n"
      "@X00( 1)      1,234,567  John Smith                 4,321  Mary Jones\r\n"
      "( 2)              0  (Slot Empty)                   0  (Slot Empty)             \r\n";
  const std::string expected =
      std::string(
          "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
          "<title>BULLETIN</title>\n") +
      kStyle +
      "</head>\n<body>\n<pre>\n"
      "\n"
      "<span class=\"f15 b0\">Podium Version 3.0 (The Podium Developers)</span>\n"
      "<span class=\"f15 b0\">Top</span><span class=\"f14 b0\"> 10 </span>"
      "<span class=\"f11 b0\">Callers Ranked - Last Processed At 09:05 On 11-30-1996</span>\n"
      "<span class=\"f15 b1\">\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97</span>"
      " Messages &amp; Files &lt;all&gt; <span class=\"f12 b1\">blink</span>\n"
      "<span class=\"f15 b1\">\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x90\xE2\x95\x9D</span>\n"
      "( 1)      1,234,567  John Smith                 4,321  Mary Jones\n"
      "( 2)              0  (Slot Empty)                   0  (Slot Empty)             \n"
      "</pre>\n</body>\n</html>\n";
  EXPECT_EQ(HtmlPage(LayOutBulletin(bulletin), "BULLETIN"), expected);
}

}  // namespace
}  // namespace bullview
