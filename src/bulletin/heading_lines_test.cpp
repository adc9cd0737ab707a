/*
 * Checks HeadingLines against exact texts, or against the part of the text that a case is about.
 * The cases vary the period words, time, top count and colour codes while the date mostly stays
 * fixed.
 */
#include "bulletin/heading_lines.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

// Gives the five codes different values, so a code written in the wrong place, or one of the two
// that must not appear, changes the result.
Settings ColourSettings(double topCount) {
  Settings settings;
  settings.firstAt = "@X0F";
  settings.secondAt = "@X0A";  // never written
  settings.thirdAt = "@X0E";
  settings.fourthAt = "@X0C";  // never written
  settings.fifthAt = "@X0B";
  settings.topCount = topCount;
  return settings;
}

constexpr CalendarDate kNovember30{1996, 11, 30};

TEST(HeadingLinesTest, ColourCodesBannerAndHeadingLine) {
  EXPECT_EQ(HeadingLines(ColourSettings(10), "Banner (Credit)", {9, 5, 12, 0}, kNovember30),
            "@X0F\r\n"
            "@X0FBanner (Credit)\r\n"
            "Top@X0E 10 @X0BCallers Ranked - Last Processed At 09:05 On 11-30-1996\r\n");
}

TEST(HeadingLinesTest, APeriodIsNamedAfterRanked) {
  // The blank before the period's name is part of the argument; HeadingLines adds none.
  for (const char* period : {" This Week", " This Month", " This Year"}) {
    EXPECT_EQ(HeadingLines(ColourSettings(10), "B", {9, 5, 12, 0}, kNovember30, period),
              "@X0F\r\n@X0FB\r\nTop@X0E 10 @X0BCallers Ranked" + std::string(period) +
                  " - Last Processed At 09:05 On 11-30-1996\r\n");
  }
}

TEST(HeadingLinesTest, TimeIsRoundedToTheSecondBeforeItIsCut) {
  const struct {
    TimeOfDay time;
    // 49 hundredths round down and 50 round up. Half a second before midnight shows as 24:00 on
    // the same date, not as 00:00.
    const char* shown;
  } cases[] = {
      {{9, 59, 59, 70}, "10:00"},
      {{9, 59, 59, 49}, "09:59"},
      {{23, 59, 59, 50}, "24:00"},
      {{0, 0, 0, 0}, "00:00"},
  };
  for (const auto& c : cases) {
    const std::string lines = HeadingLines(ColourSettings(10), "B", c.time, kNovember30);
    EXPECT_NE(lines.find(std::string("At ") + c.shown + " On 11-30-1996\r\n"), std::string::npos)
        << c.shown;
  }
}

TEST(HeadingLinesTest, TopCountIsAPlainNumber) {
  const struct {
    double topCount;
    const char* shown;
  } cases[] = {{1, "Top 1 Callers"}, {12.5, "Top 12.5 Callers"}, {50, "Top 50 Callers"}};
  Settings plain = ColourSettings(0);
  // Without the codes, the number stands directly between "Top" and "Callers", so its own blanks
  // can be checked.
  plain.thirdAt.clear();
  plain.fifthAt.clear();
  for (const auto& c : cases) {
    plain.topCount = c.topCount;
    EXPECT_NE(HeadingLines(plain, "B", {}, kNovember30).find(c.shown), std::string::npos)
        << c.shown;
  }
}

TEST(HeadingLinesTest, SettingTextsAreCopiedAsTheyAre) {
  Settings settings = ColourSettings(10);
  settings.firstAt = " @X1F \xB0";  // blanks and a code page 437 shade kept
  settings.thirdAt = "";
  settings.fifthAt = "\t";
  // "B" is a separate literal because a hex escape takes in every hex digit that follows: "\xB0B"
  // would be one escape.
  EXPECT_EQ(HeadingLines(settings, "B", {12, 0, 0, 0}, {2001, 2, 3}),
            " @X1F \xB0\r\n"
            " @X1F \xB0"
            "B\r\n"
            "Top 10 \tCallers Ranked - Last Processed At 12:00 On 02-03-2001\r\n");
}

}  // namespace
}  // namespace podium
