#include "run/command_line.h"

#include <gtest/gtest.h>

#include "run/title_banner.h"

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

}  // namespace
}  // namespace podium
