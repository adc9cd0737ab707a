#include "bulletin/web_text.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

TEST(WebText, EscapesEveryMarkupCharacter) {
  EXPECT_EQ(EscapeHtml("a<b>&c"), "a&lt;b&gt;&amp;c");
  EXPECT_EQ(EscapeHtml("&amp;"), "&amp;amp;");
  EXPECT_EQ(EscapeHtml("\"quoted\" 'text'"), "&quot;quoted&quot; &#39;text&#39;");
}

TEST(WebText, EveryCp437ByteBecomesItsGlyphAndNoMarkup) {
  EXPECT_EQ(Cp437Text("M\x81LLER \xC9\xCD\xBB"),
            "M\xC3\xBCLLER \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");
  EXPECT_EQ(HtmlFromCp437(std::string("<\x01&\0", 4)), "&lt;\xE2\x98\xBA&amp; ");
  for (int byte = 0; byte < 256; ++byte) {
    const std::string text = HtmlFromCp437(std::string(1, static_cast<char>(byte)));
    for (const char c : text) {
      const auto u = static_cast<unsigned char>(c);
      EXPECT_TRUE(u >= 0x20 && u != 0x7F && c != '<' && c != '>' && c != '"' && c != '\'')
          << "byte " << byte;
    }
  }
}

}  // namespace
}  // namespace podium
