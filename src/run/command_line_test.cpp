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
      {}, {"DEBUG"}, {"debug"}, {"--help", "x"}, {"x", "--help"}, {"--HELP"}, {"-h "}};
  for (const auto& arguments : runs) {
    EXPECT_FALSE(InformationRequest(arguments).has_value())
        << (arguments.empty() ? "(none)" : arguments.front());
  }
}

}  // namespace
}  // namespace podium
