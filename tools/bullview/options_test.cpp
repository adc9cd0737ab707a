/*
 * Runs ParseOptions on accepted command lines, on help and version mixed with other words, and on
 * faulty lines, comparing error messages word for word.
 */
#include "options.h"

#include <gtest/gtest.h>

namespace bullview {
namespace {

TEST(Options, UnderstoodCommandLines) {
  struct Case {
    std::vector<std::string> arguments;
    bool html;
    bool colour;
    std::string path;
  };
  const Case cases[] = {
      {{"BULLETIN"}, false, false, "BULLETIN"},
      {{"--html", "podium.0"}, true, false, "podium.0"},
      {{"podium.0", "--color"}, false, true, "podium.0"},
      {{"-"}, false, false, "-"},
  };
  for (const Case& c : cases) {
    const Options options = ParseOptions(c.arguments);
    EXPECT_EQ(options.error, "") << c.arguments.front();
    EXPECT_FALSE(options.help);
    EXPECT_EQ(options.html, c.html);
    EXPECT_EQ(options.colour, c.colour);
    EXPECT_EQ(options.path, c.path);
  }
}

TEST(Options, HelpWinsOverEverythingElse) {
  // In the last case an unknown option and two files come before "--help", so it shows that errors
  // already noted are discarded.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"-h"}, {"--bogus", "a", "b", "--help"}}) {
    const Options options = ParseOptions(arguments);
    EXPECT_TRUE(options.help);
    EXPECT_EQ(options.error, "");
  }
}

TEST(Options, VersionNeedsNoFileAndHelpStillWins) {
  // The words after "--version" would be an error without it, yet `error` must come back empty.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--version"}, {"--version", "a", "--bogus"}}) {
    const Options options = ParseOptions(arguments);
    EXPECT_TRUE(options.version);
    EXPECT_EQ(options.error, "");
  }
  EXPECT_TRUE(ParseOptions({"--version", "--help"}).help);
}

TEST(Options, CommandLinesNotUnderstood) {
  EXPECT_EQ(ParseOptions({}).error, "no file given");
  EXPECT_EQ(ParseOptions({"--html"}).error, "no file given");
  EXPECT_EQ(ParseOptions({"a", "b"}).error, "one file at a time, please");
  // Only the spelling "--color" is accepted. The file count is right here, so the unknown option
  // is the sole error.
  EXPECT_EQ(ParseOptions({"--colour", "a"}).error, "unknown option --colour");
}

}  // namespace
}  // namespace bullview
