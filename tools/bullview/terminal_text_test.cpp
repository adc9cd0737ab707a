#include "terminal_text.h"

#include <gtest/gtest.h>

namespace bullview {
namespace {

TEST(TerminalText, PlainTextHasNoControlSequences) {
  const std::string text = TerminalText(LayOutBulletin("@X1FTop\xC9\xCD\r\n@X00end"), false);
  EXPECT_EQ(text, "Top\xE2\x95\x94\xE2\x95\x90\nend\n");
}

TEST(TerminalText, ColoursBecomeAnsiSequencesInPcOrder) {
  struct Case {
    const char* bytes;
    const char* expected;
  };
  const Case cases[] = {
      // Blue background (PC 1 is ANSI 4), bright white (PC 15 is ANSI bright 7).
      {"@X1FA", "\x1b[0;97;44mA\x1b[0m\n"},
      // Dark cyan on red, bright yellow on brown: the PC and ANSI orders differ.
      {"@X43B@X6EC", "\x1b[0;36;41mB\x1b[0;93;43mC\x1b[0m\n"},
      // The blink bit is ignored: black on grey.
      {"@XF0D", "\x1b[0;30;47mD\x1b[0m\n"},
      // Light grey on black is the terminal's own colours.
      {"@X07E", "E\n"},
      {"@X1FF@X00G", "\x1b[0;97;44mF\x1b[0mG\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TerminalText(LayOutBulletin(c.bytes), true), c.expected) << c.bytes;
  }
}

// A colour that runs on over the line end is reset at the end of every row and
// set again at the start of the next, so nothing bleeds past the bulletin.
TEST(TerminalText, EveryRowStartsAndEndsInTheTerminalColours) {
  EXPECT_EQ(TerminalText(LayOutBulletin("@X0Cone\r\ntwo\r\n\r\n@X00x"), true),
            "\x1b[0;91;40mone\x1b[0m\n\x1b[0;91;40mtwo\x1b[0m\n\nx\n");
}

}  // namespace
}  // namespace bullview
