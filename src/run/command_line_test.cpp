#include "run/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "platform/title_banner.h"

namespace podium {
namespace {

TEST(InformationRequest, HelpWordsGiveUsageAndVersionTheBanner) {
  for (const char* word : {"--help", "-h", "/?"}) {
    const auto text = InformationRequest({word});
    ASSERT_TRUE(text.has_value()) << word;
    EXPECT_EQ(*text, kUsageText) << word;
  }
  EXPECT_EQ(InformationRequest({"--version"}), std::string(kTitleBanner) + "\n");
}

// The usage fits an 80-column console without a wrapped line.
TEST(InformationRequest, TheUsageFitsEightyColumns) {
  std::string_view rest = kUsageText;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    EXPECT_LE(end, 80u) << rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
}

TEST(InformationRequest, EveryOtherCommandLineRunsNormally) {
  const std::vector<std::vector<std::string>> runs = {
      {}, {"DEBUG"}, {"debug"}, {"--help", "x"}, {"x", "--help"}, {"--HELP"}, {"-h "}, {"--check"}};
  for (const auto& arguments : runs) {
    EXPECT_FALSE(InformationRequest(arguments).has_value())
        << (arguments.empty() ? "(none)" : arguments.front());
  }
}

TEST(IsRefusedCommandLine, UnknownOptionsAreRefusedAndEveryOtherTailRuns) {
  const std::vector<std::vector<std::string>> refused = {
      {"--dry-run"}, {"--bogus"}, {"-V"},          {"-x"},     {"--"},
      {"--HELP"},    {"-h "},     {"--help", "x"}, {"DEBUG", "--check"},
      {"x", "-q"},
  };
  for (const auto& arguments : refused) {
    EXPECT_TRUE(IsRefusedCommandLine(arguments)) << arguments.front();
  }
  const std::vector<std::vector<std::string>> runs = {
      {},        {"DEBUG"},     {"debug"},    {" DEBUG"}, {"DEBUG", "X"}, {"check"},
      {"/X"},    {"-5"},        {"-"},        {"--help"}, {"-h"},         {"/?"},
      {"--version"}, {"--check"}, {"C:\\PCB"},
  };
  for (const auto& arguments : runs) {
    EXPECT_FALSE(IsRefusedCommandLine(arguments))
        << (arguments.empty() ? "(none)" : arguments.front());
  }
  EXPECT_TRUE(IsCheckRequest({"--check"}));
  EXPECT_FALSE(IsCheckRequest({"--check", "x"}));
  EXPECT_FALSE(IsCheckRequest({"check"}));
}

TEST(ParseCommandLine, PeriodOptionsTakeTheirPathInEitherFormAndLeaveTheRest) {
  const CommandLine line = ParseCommandLine(
      {"--week", "w.txt", "--month=m.txt", "DEBUG", "--year", "DEBUG", "--history=h/p.hist"});
  EXPECT_FALSE(line.refused);
  EXPECT_EQ(line.periods.bulletins, (std::array<std::string, 3>{"w.txt", "m.txt", "DEBUG"}));
  EXPECT_EQ(line.periods.history, "h/p.hist");
  EXPECT_EQ(line.rest, std::vector<std::string>{"DEBUG"});
  EXPECT_TRUE(line.periods.anyPeriod());

  const CommandLine none = ParseCommandLine({"DEBUG"});
  EXPECT_FALSE(none.periods.anyPeriod());
  EXPECT_EQ(none.periods.history, "podium.hist");
  // "=" belongs to the path only after the option's whole name.
  EXPECT_EQ(ParseCommandLine({"--month=a=b"}).periods.bulletins[1], "a=b");
  EXPECT_EQ(ParseCommandLine({"--monthly=x"}).rest, std::vector<std::string>{"--monthly=x"});
  // The history alone asks no period: the run reads and writes none.
  EXPECT_FALSE(ParseCommandLine({"--history", "h"}).periods.anyPeriod());
}

TEST(ParseCommandLine, APeriodOptionWithoutItsPathOrGivenTwiceRefusesTheRun) {
  const std::vector<std::vector<std::string>> refused = {
      {"--week"},          {"--week="},          {"--month", "--year", "y"},
      {"--year", "--check"}, {"--history"},      {"--week", "a", "--week=b"},
      {"--history=a", "--history", "b"}, {"x", "--month"},
  };
  for (const auto& arguments : refused) {
    std::string shown;
    for (const std::string& word : arguments) shown += word + " ";
    EXPECT_TRUE(ParseCommandLine(arguments).refused) << shown;
    EXPECT_TRUE(IsRefusedCommandLine(arguments)) << shown;
    EXPECT_FALSE(IsCheckRequest(arguments)) << shown;
    EXPECT_FALSE(InformationRequest(arguments).has_value()) << shown;
  }
}

TEST(ParseCommandLine, TheOtherRulesJudgeWhatThePeriodOptionsLeave) {
  const std::vector<std::string> week = {"--week", "w"};
  auto with = [&](std::vector<std::string> words) {
    words.insert(words.begin(), week.begin(), week.end());
    return words;
  };
  EXPECT_FALSE(IsRefusedCommandLine(week));
  EXPECT_FALSE(IsRefusedCommandLine(with({"DEBUG"})));
  EXPECT_FALSE(IsRefusedCommandLine(with({"--check"})));
  EXPECT_TRUE(IsCheckRequest(with({"--check"})));
  EXPECT_TRUE(IsRefusedCommandLine(with({"--check", "--bogus"})));
  EXPECT_TRUE(IsRefusedCommandLine(with({"--dry-run"})));
  EXPECT_EQ(InformationRequest(with({"--help"})), std::string(kUsageText));
  EXPECT_FALSE(InformationRequest(week).has_value());
}

}  // namespace
}  // namespace podium
