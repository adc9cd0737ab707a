#include "colour_code.h"

#include <gtest/gtest.h>

namespace bullview {
namespace {

TEST(ColourCode, ValidCodesGiveBackgroundThenForeground) {
  EXPECT_EQ(ColourCodeAt("@X1F", 0), 0x1F);
  EXPECT_EQ(ColourCodeAt("@X00", 0), 0x00);
  EXPECT_EQ(ColourCodeAt("@XFF", 0), 0xFF);
  EXPECT_EQ(ColourCodeAt("@X4e", 0), 0x4E);
  EXPECT_EQ(ColourCodeAt("Top @X0Erest", 4), 0x0E);
}

TEST(ColourCode, AnythingButTwoHexDigitsIsNoCode) {
  for (const char* text :
       {"@X1G", "@XG1", "@X 1", "@Y1F", "X1F@", "@@X1", "@USER@", "@X-1", "@x0E"}) {
    EXPECT_EQ(ColourCodeAt(text, 0), std::nullopt) << text;
  }
}

TEST(ColourCode, CodeCutShortByTheLineOrTheFileIsNoCode) {
  EXPECT_EQ(ColourCodeAt("@X1\r\n", 0), std::nullopt);
  EXPECT_EQ(ColourCodeAt("@X\r\n", 0), std::nullopt);
  EXPECT_EQ(ColourCodeAt("ab@X1", 2), std::nullopt);
  EXPECT_EQ(ColourCodeAt("ab@X", 2), std::nullopt);
  EXPECT_EQ(ColourCodeAt("ab@", 2), std::nullopt);
  EXPECT_EQ(ColourCodeAt("ab", 7), std::nullopt);
}

}  // namespace
}  // namespace bullview
