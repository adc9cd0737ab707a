#include "run/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "platform/title_banner.h"

namespace podium {
namespace {

std::string Shown(const std::vector<std::string>& words) {
  std::string shown;
  for (const std::string& word : words) shown += "[" + word + "]";
  return shown.empty() ? "(none)" : shown;
}

TEST(InformationRequest, HelpWordsGiveUsageAndVersionTheBanner) {
  for (const char* word : {"--help", "-h", "/?"}) {
    EXPECT_EQ(InformationRequest(ParseCommandLine({word})), kUsageText) << word;
  }
  EXPECT_EQ(InformationRequest(ParseCommandLine({"--version"})), std::string(kTitleBanner) + "\n");
  // The run's other options do not stop a request for help.
  EXPECT_EQ(InformationRequest(ParseCommandLine({"--week", "w", "-q", "--help"})), kUsageText);
  for (const auto& words : std::vector<std::vector<std::string>>{
           {}, {"DEBUG"}, {"--check"}, {"--help", "x"}, {"--help", "--version"}}) {
    EXPECT_FALSE(InformationRequest(ParseCommandLine(words)).has_value()) << Shown(words);
  }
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

TEST(ParseCommandLine, GoodLinesGiveTheirOptionsAndLeaveTheRest) {
  struct Case {
    std::vector<std::string> words;
    Request request;
    bool quiet;
    std::string log;
    std::array<std::string, 3> bulletins;
    std::string history;
    std::vector<std::string> rest;
  };
  const std::vector<Case> cases = {
      {{}, Request::kRun, false, "", {}, "podium.hist", {}},
      {{"DEBUG"}, Request::kRun, false, "", {}, "podium.hist", {"DEBUG"}},
      {{" debug", "x"}, Request::kRun, false, "", {}, "podium.hist", {" debug", "x"}},
      // Words that are no option run as they always have.
      {{"check", "-5", "-", "C:\\PCB", "/", "/5"},
       Request::kRun,
       false,
       "",
       {},
       "podium.hist",
       {"check", "-5", "-", "C:\\PCB", "/", "/5"}},
      {{"--check"}, Request::kCheck, false, "", {}, "podium.hist", {}},
      {{"-q", "--log", "/bbs/logs/podium.log", "DEBUG"},
       Request::kRun,
       true,
       "/bbs/logs/podium.log",
       {},
       "podium.hist",
       {"DEBUG"}},
      {{"--quiet", "--log=a=b"}, Request::kRun, true, "a=b", {}, "podium.hist", {}},
      // A value that starts with "/" and a letter is a path, not a DOS-style switch.
      {{"--week", "/bbs/gen/WEEK", "--month=m.txt", "--year", "DEBUG", "--history=h/p.hist"},
       Request::kRun,
       false,
       "",
       {"/bbs/gen/WEEK", "m.txt", "DEBUG"},
       "h/p.hist",
       {}},
      {{"--log", "/check", "--check"}, Request::kCheck, false, "/check", {}, "podium.hist", {}},
      {{"--history", "h"}, Request::kRun, false, "", {}, "h", {}},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.words);
    EXPECT_EQ(line.mistake, "") << Shown(c.words);
    EXPECT_EQ(line.request, c.request) << Shown(c.words);
    EXPECT_EQ(line.quiet, c.quiet) << Shown(c.words);
    EXPECT_EQ(line.log, c.log) << Shown(c.words);
    EXPECT_EQ(line.periods.bulletins, c.bulletins) << Shown(c.words);
    EXPECT_EQ(line.periods.history, c.history) << Shown(c.words);
    EXPECT_EQ(line.rest, c.rest) << Shown(c.words);
  }
  // The history alone asks no period: the run reads and writes none.
  EXPECT_FALSE(ParseCommandLine({"--history", "h"}).periods.anyPeriod());
  EXPECT_TRUE(ParseCommandLine({"--year=y"}).periods.anyPeriod());
}

TEST(ParseCommandLine, EachMistakeIsNamedPlainly) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--dryrun"}, "unknown option '--dryrun'"},
      {{"-V"}, "unknown option '-V'"},
      {{"/check"}, "unknown option '/check'"},
      {{"/X", "DEBUG"}, "unknown option '/X'"},
      {{"--"}, "unknown option '--'"},
      {{"--HELP"}, "unknown option '--HELP'"},
      {{"-h "}, "unknown option '-h '"},
      {{"--monthly=x"}, "unknown option '--monthly=x'"},
      {{"x", "--bogus", "-y"}, "unknown option '--bogus'"},
      {{"--week"}, "option '--week' needs a path"},
      {{"--month="}, "option '--month' needs a path"},
      {{"--month", "--year", "y"}, "option '--month' needs a path"},
      {{"--year", "-q"}, "option '--year' needs a path"},
      {{"--history"}, "option '--history' needs a file"},
      {{"--log"}, "option '--log' needs a file"},
      {{"--log", ""}, "option '--log' needs a file"},
      {{"--week", "a", "--week=b"}, "option '--week' given twice"},
      {{"--history=a", "--history", "b"}, "option '--history' given twice"},
      {{"--log=a", "--log=a"}, "option '--log' given twice"},
      {{"-q", "--quiet"}, "option '--quiet' given twice"},
      {{"--check", "--check"}, "option '--check' given twice"},
      {{"--help", "--version"}, "options '--help' and '--version' do not go together"},
      {{"--check", "-h"}, "options '--check' and '-h' do not go together"},
      {{"DEBUG", "--check"}, "'--check' takes no word 'DEBUG'"},
      {{"--help", "x"}, "'--help' takes no word 'x'"},
  };
  for (const auto& [words, mistake] : cases) {
    const CommandLine line = ParseCommandLine(words);
    EXPECT_EQ(line.mistake, mistake) << Shown(words);
    EXPECT_FALSE(InformationRequest(line).has_value()) << Shown(words);
  }
}

TEST(UsageText, EveryLineFitsEightyColumns) {
  std::size_t start = 0;
  int lines = 0;
  while (start < kUsageText.size()) {
    std::size_t end = kUsageText.find('\n', start);
    ASSERT_NE(end, std::string_view::npos) << "the usage ends without a line end";
    const std::string_view line = kUsageText.substr(start, end - start);
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(line.find('\t'), std::string_view::npos) << line;
    start = end + 1;
    ++lines;
  }
  EXPECT_GT(lines, 1);
}

TEST(ParseCommandLine, StrictIsAFlagAnywhereOnTheLineAndOnlyOnce) {
  EXPECT_FALSE(ParseCommandLine({}).strict);
  EXPECT_FALSE(ParseCommandLine({"--check"}).strict);
  const std::vector<std::vector<std::string>> strict = {
      {"--strict"},
      {"--strict", "--check"},
      {"--check", "--strict"},
      {"--week", "w", "--strict", "DEBUG"},
      {"--strict", "--week=w"},
  };
  for (const auto& arguments : strict) {
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_TRUE(line.strict) << arguments.front();
    EXPECT_EQ(line.mistake, "") << arguments.front();
  }
  EXPECT_EQ(ParseCommandLine({"--strict", "--check"}).request, Request::kCheck);
  EXPECT_EQ(ParseCommandLine({"--strict"}).request, Request::kRun);
  EXPECT_EQ(ParseCommandLine({"--strict", "DEBUG"}).rest, std::vector<std::string>{"DEBUG"});
  // A path is no flag: a bulletin may be called --strict only in the "=" form.
  EXPECT_EQ(ParseCommandLine({"--week=--strict"}).periods.bulletins[0], "--strict");
  EXPECT_NE(ParseCommandLine({"--week", "--strict"}).mistake, "");
  for (const auto& refused :
       std::vector<std::vector<std::string>>{{"--strict", "--strict"},
                                             {"--strict", "--check", "--strict"},
                                             {"--STRICT"},
                                             {"--strict=yes"}}) {
    EXPECT_NE(ParseCommandLine(refused).mistake, "") << refused.front() << " " << refused.size();
  }
}

TEST(ParseCommandLine, WebOptionsTakeTheirPathAndAskTheActivityFile) {
  const CommandLine line =
      ParseCommandLine({"--html", "/var/www/top.html", "--json=top.json", "--week", "w", "DEBUG"});
  EXPECT_EQ(line.mistake, "");
  EXPECT_EQ(line.web.html, "/var/www/top.html");
  EXPECT_EQ(line.web.json, "top.json");
  EXPECT_EQ(line.web.activity, "podium.act");
  EXPECT_TRUE(line.web.any());
  EXPECT_EQ(line.rest, std::vector<std::string>{"DEBUG"});
  const CommandLine activity = ParseCommandLine({"--activity", "a.act", "--check"});
  EXPECT_TRUE(activity.web.any());
  EXPECT_EQ(activity.web.activity, "a.act");
  EXPECT_EQ(activity.request, Request::kCheck);
  EXPECT_FALSE(ParseCommandLine({"DEBUG", "--week", "w"}).web.any());
  const struct {
    std::vector<std::string> words;
    std::string mistake;
  } mistakes[] = {
      {{"--html"}, "option '--html' needs a path"},
      {{"--json="}, "option '--json' needs a path"},
      {{"--activity", "--check"}, "option '--activity' needs a file"},
      {{"--html", "a", "--html=b"}, "option '--html' given twice"},
  };
  for (const auto& m : mistakes) {
    EXPECT_EQ(ParseCommandLine(m.words).mistake, m.mistake) << Shown(m.words);
  }
}

}  // namespace
}  // namespace podium
