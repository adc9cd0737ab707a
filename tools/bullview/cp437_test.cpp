/*
 * Checks the code page 437 mapping in two ways, by known symbols and by uniqueness over the whole
 * byte range, and then the UTF-8 encoder on its own.
 */
#include "cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace bullview {
namespace {

TEST(Cp437, SpotChecksAcrossTheTable) {
  struct Case {
    int byte;
    char32_t expected;
  };
  const Case cases[] = {
      {0x00, U' '},  {0x01, U'☺'},  {0x03, U'♥'}, {0x1A, U'→'}, {0x1B, U'←'}, {0x20, U' '},
      {0x41, U'A'},  {0x7E, U'~'},  {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x9E, U'₧'}, {0xB0, U'░'},
      {0xB3, U'│'},  {0xBA, U'║'},  {0xBB, U'╗'}, {0xBC, U'╝'}, {0xC8, U'╚'}, {0xC9, U'╔'},
      {0xCD, U'═'},  {0xDB, U'█'},  {0xE1, U'ß'}, {0xE6, U'µ'}, {0xF9, U'∙'}, {0xFA, U'·'},
      {0xFE, U'■'},  {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(c.byte)), c.expected) << "byte " << c.byte;
  }
}

// A slip in the table (a symbol typed twice) shows here even where no spot check looks.
TEST(Cp437, EveryByteButNulHasItsOwnSymbol) {
  std::set<char32_t> seen;
  // Byte 0 is left out because it shares the blank with byte 32. Byte 255 does not clash with
  // them: it gives the no-break space, U+00A0.
  for (int byte = 1; byte < 256; ++byte) {
    EXPECT_TRUE(seen.insert(Cp437ToUnicode(static_cast<std::uint8_t>(byte))).second)
        << "byte " << byte;
  }
}

TEST(Cp437, Utf8FormsOfOneTwoAndThreeBytes) {
  // All five symbols go into one string, which also shows that AppendUtf8 keeps what is already
  // there.
  std::string out;
  AppendUtf8(out, U'A');
  AppendUtf8(out, U'Ç');
  AppendUtf8(out, U'\u00A0');
  AppendUtf8(out, U'╔');
  AppendUtf8(out, U'⌂');
  EXPECT_EQ(out, "A\xC3\x87\xC2\xA0\xE2\x95\x94\xE2\x8C\x82");
}

}  // namespace
}  // namespace bullview
