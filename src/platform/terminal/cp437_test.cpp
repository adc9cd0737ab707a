/*
 * Compares chosen glyphs exactly, then runs both conversions over all 256 byte values to check
 * that nothing they give could act on a terminal.
 */
#include "platform/terminal/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace podium {
namespace {

TEST(Cp437ToUtf8, FrameLettersAndControlBytesShowTheirPcGlyphs) {
  struct Case {
    // An int, so that a failure prints a number; a std::uint8_t would be streamed as a character.
    int byte;
    std::string utf8;
  };
  const Case cases[] = {
      {186, "\u2551"}, {187, "\u2557"}, {188, "\u255D"}, {200, "\u255A"}, {201, "\u2554"},
      {205, "\u2550"}, {179, "\u2502"}, {196, "\u2500"}, {219, "\u2588"}, {130, "\u00E9"},
      {129, "\u00FC"}, {154, "\u00DC"}, {164, "\u00F1"}, {165, "\u00D1"}, {225, "\u00DF"},
      {0, " "},        {1, "\u263A"},   {7, "\u2022"},   {10, "\u25D9"},  {13, "\u266A"},
      {27, "\u2190"},  {127, "\u2302"}, {255, "\u00A0"}, {'A', "A"},      {'~', "~"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUtf8(static_cast<std::uint8_t>(c.byte)), c.utf8) << "byte " << c.byte;
  }
}

TEST(Cp437ToUtf8, EveryByteIsOneDistinctPrintableCharacter) {
  std::set<std::string_view> seen;
  for (int byte = 0; byte < 256; ++byte) {
    const std::string_view glyph = Cp437ToUtf8(static_cast<std::uint8_t>(byte));
    // Ends the test on an empty glyph, since glyph[0] below needs at least one byte.
    ASSERT_FALSE(glyph.empty()) << byte;
    const auto lead = static_cast<unsigned char>(glyph[0]);
    // No C0 control, no DEL: nothing in the grid can act on the terminal.
    EXPECT_TRUE(lead >= 0x20 && lead != 0x7F) << byte;
    // The first byte of a UTF-8 character tells its length: U+2551 for byte 186 begins with 0xE2,
    // which is not below 0xE0, so three bytes are expected.
    const std::size_t expectedLength = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    EXPECT_EQ(glyph.size(), expectedLength) << byte;
    for (std::size_t i = 1; i < glyph.size(); ++i) {
      // Bytes after the first must have 10 as their top two bits.
      EXPECT_EQ(static_cast<unsigned char>(glyph[i]) & 0xC0, 0x80) << byte;
    }
    if (byte != 0) {  // 0 and 32 both show a blank
      EXPECT_TRUE(seen.insert(glyph).second) << "byte " << byte << " repeats a glyph";
    }
  }
}

TEST(Cp437ToAscii, BoxesStayBoxesAndNothingLeavesPlainAscii) {
  EXPECT_EQ(Cp437ToAscii(201), '+');
  EXPECT_EQ(Cp437ToAscii(187), '+');
  EXPECT_EQ(Cp437ToAscii(205), '=');
  EXPECT_EQ(Cp437ToAscii(186), '|');
  EXPECT_EQ(Cp437ToAscii(196), '-');
  EXPECT_EQ(Cp437ToAscii('x'), 'x');
  EXPECT_EQ(Cp437ToAscii(0), ' ');
  EXPECT_EQ(Cp437ToAscii(130), '?');
  for (int byte = 0; byte < 256; ++byte) {
    const char c = Cp437ToAscii(static_cast<std::uint8_t>(byte));
    // Holds whether char is signed or not: a byte above 0x7F is either negative and fails the
    // first test or too large for the second.
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << byte;
  }
}

}  // namespace
}  // namespace podium
