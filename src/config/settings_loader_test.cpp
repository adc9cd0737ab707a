#include "config/settings_loader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "config/setting_names.h"
#include "config/text_line_reader.h"
#include "platform/run_failure.h"
#include "platform/testing/doubles.h"

namespace podium {
namespace {

using namespace std::string_literals;

// A podium.cfg whose line n holds "line n" unless changed.
struct ConfigFile {
  ConfigFile() {
    for (int n = 1; n <= 24; ++n) {
      lines.push_back("line " + std::to_string(n));
    }
    lines[22] = "20";
    lines[23] = "25";
  }
  // Takes the line number used in podium.cfg, counted from 1, and allows assignment. Line(0) would
  // index far outside the vector.
  std::string& Line(int n) { return lines[static_cast<std::size_t>(n - 1)]; }
  // The last line gets its CR LF too, so a test that needs an unfinished last line has to cut the
  // bytes itself.
  std::string Bytes() const {
    std::string bytes;
    for (const std::string& line : lines) {
      bytes += line + "\r\n";
    }
    return bytes;
  }
  std::vector<std::string> lines;
};

// Gives 0 when the load succeeds, so a file that should have failed shows up as a wrong code.
// Exceptions of other types pass through and fail the test.
int FailureCode(testing::MemoryFileSystem& files) {
  try {
    LoadSettings(files);
  } catch (const RunFailure& failure) {
    return failure.code();
  }
  return 0;
}

TEST(LoadSettings, EachLineGoesToItsSettingExactlyAsRead) {
  ConfigFile config;
  config.Line(3) = "  Joe SysOp  ";
  config.Line(9) = "\tTAB USER";
  testing::MemoryFileSystem files;
  files.files["podium.cfg"] = config.Bytes();

  const Settings s = LoadSettings(files);
  // Line 2 is read past: the BBS name comes from the BBS data file.
  EXPECT_EQ(s.bbsName, "");
  const std::vector<std::pair<const std::string*, int>> lineOf = {
      {&s.stats, 1},        {&s.sysop, 3},        {&s.firstAt, 4},      {&s.secondAt, 5},
      {&s.thirdAt, 6},      {&s.fourthAt, 7},     {&s.fifthAt, 8},      {&s.excluded[0], 9},
      {&s.excluded[1], 10}, {&s.excluded[2], 11}, {&s.excluded[3], 12}, {&s.excluded[4], 13},
      {&s.users, 14},       {&s.head, 15},        {&s.foot, 16},        {&s.caller, 17},
      {&s.downHead, 18},    {&s.readHead, 19},    {&s.bull, 20},        {&s.dat, 21},
      {&s.info, 22},
  };
  for (const auto& [text, line] : lineOf) {
    EXPECT_EQ(*text, config.Line(line)) << "line " << line;
  }
  EXPECT_EQ(s.slToExc, 20);
  EXPECT_EQ(s.topCount, 25);
  ASSERT_EQ(files.opens.size(), 1u);
  EXPECT_EQ(files.opens[0].path, "podium.cfg");
  EXPECT_EQ(files.opens[0].kind, testing::MemoryFileSystem::OpenCall::kRead);
}

TEST(LoadSettings, TopCountIsReadAsAnItemAndKeptWithinOneToFifty) {
  const std::vector<std::pair<std::string, double>> cases = {
      {"0", 10},  {"-3", 10}, {"", 10},     {"abc", 10},  {"   ", 10}, {"51", 50}, {"999", 50},
      {"50", 50}, {"1", 1},   {"0.5", 0.5}, {"  25", 25}, {"1 5", 1},  {"7,3", 7}, {"12.5", 12.5},
  };
  for (const auto& [line24, topCount] : cases) {
    ConfigFile config;
    config.Line(24) = line24;
    testing::MemoryFileSystem files;
    files.files["podium.cfg"] = config.Bytes();
    EXPECT_EQ(LoadSettings(files).topCount, topCount) << "line 24 \"" << line24 << "\"";
  }
}

TEST(LoadSettings, SlToExcIsLine23AsASingle) {
  // 0.1 has no exact binary form, so the expected value is the single nearest to it, widened to
  // double; comparing with a plain 0.1 would fail. "&H1F" is hexadecimal, 16 + 15 = 31.
  const std::vector<std::pair<std::string, double>> cases = {
      {"20", 20},   {"", 0}, {"  7  ", 7}, {"abc", 0}, {"0.1", static_cast<double>(0.1f)},
      {"&H1F", 31},
  };
  for (const auto& [line23, slToExc] : cases) {
    ConfigFile config;
    config.Line(23) = line23;
    testing::MemoryFileSystem files;
    files.files["podium.cfg"] = config.Bytes();
    EXPECT_EQ(LoadSettings(files).slToExc, slToExc) << "line 23 \"" << line23 << "\"";
  }
}

std::vector<std::string> WarningsFor(int line, const std::string& text) {
  ConfigFile config;
  config.Line(line) = text;
  testing::MemoryFileSystem files;
  files.files["podium.cfg"] = config.Bytes();
  std::vector<std::string> warnings;
  LoadSettings(files, nullptr, &warnings);
  return warnings;
}

TEST(LoadSettings, WarnsAboutANumberLineThatDoesNotSayWhatIsRead) {
  struct Case {
    int line;
    std::string text;
    std::vector<std::string> warnings;
  };
  const std::string sl = "SLtoEXC (podium.cfg line 23): ";
  const std::string top = "top count (podium.cfg line 24): ";
  const std::vector<Case> cases = {
      {23, "100", {}},
      {23, "  100  ", {}},
      {23, "1 0 0", {}},  // blanks inside a number are read past
      {23, "", {}},       // empty: 0, which keeps nobody out
      {23, "&H1F", {}},
      {23, "100%", {}},
      {23, "1OO", {sl + "\"1OO\" is read as 1: the text after the number is ignored"}},
      {23,
       "100 ; level",
       {sl + "\"100 ; level\" is read as 100: the text after the number is ignored"}},
      {23, "abc", {sl + "\"abc\" holds no number: it is read as 0"}},
      {24, "10", {}},
      {24, "  50   ", {}},
      {24, "1OO", {top + "\"1OO\" is read as 1: the text after the number is ignored"}},
      {24,
       "10 places",
       {top + "\"10 places\" is read as 10: the text after the number is ignored"}},
      {24, "7,3", {top + "\"7,3\" is read as 7: the text after the number is ignored"}},
      {24, "75", {top + "\"75\" gives 50 places: a table has at most 50"}},
      {24,
       "0",
       {top + "\"0\" gives 10 places: a top count that is 0, empty or no number gives 10"}},
      {24,
       "-3",
       {top + "\"-3\" gives 10 places: a top count that is 0, empty or no number gives 10"}},
      {24, "", {top + "\"\" gives 10 places: a top count that is 0, empty or no number gives 10"}},
      {24,
       "ten",
       {top + "\"ten\" holds no number: it is read as 0",
        top + "\"ten\" gives 10 places: a top count that is 0, empty or no number gives 10"}},
      {24, "12.5", {top + "\"12.5\" gives 12 places: the fraction is dropped"}},
      {24,
       "75 places",
       {top + "\"75 places\" is read as 75: the text after the number is ignored",
        top + "\"75 places\" gives 50 places: a table has at most 50"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WarningsFor(c.line, c.text), c.warnings)
        << "line " << c.line << " \"" << c.text << "\"";
  }
  // The values stay as read.
  ConfigFile config;
  config.Line(23) = "1OO";
  config.Line(24) = "75 places";
  testing::MemoryFileSystem files;
  files.files["podium.cfg"] = config.Bytes();
  const Settings settings = LoadSettings(files);
  EXPECT_EQ(settings.slToExc, 1);
  EXPECT_EQ(settings.topCount, 50);
}

TEST(LoadSettings, AUsedLineLongerThanItsLimitFailsAndAnUnusedOneIsReadPast) {
  ConfigFile config;
  config.Line(2) = std::string(3 * TextLineReader::kLongestUsedLine, 'n');
  testing::MemoryFileSystem files;
  files.files["podium.cfg"] = config.Bytes();
  EXPECT_EQ(LoadSettings(files).sysop, "line 3");

  for (int line : {1, 14, 22, 23, 24}) {
    ConfigFile tooLong;
    tooLong.Line(line) = std::string(TextLineReader::kLongestUsedLine + 1, '7');
    files.files["podium.cfg"] = tooLong.Bytes();
    std::string subject;
    try {
      LoadSettings(files, &subject);
      ADD_FAILURE() << "an overlong line " << line << " was read";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), kPathFileAccess) << line;
      EXPECT_STREQ(failure.what(),
                   "the line is 65,537 bytes long; a line is read up to 65,536 bytes");
    }
    EXPECT_EQ(subject, SettingName(line));
  }
}

TEST(LoadSettings, WhatFollowsTheTopCountIsIgnored) {
  ConfigFile config;
  const std::string bytes = config.Bytes();
  // One tail is a bare Ctrl-Z and the other has further lines before two of them; neither may
  // change the 25 already read.
  for (const std::string& tail : {std::string("\x1a"), std::string("more\r\nlines\r\n\x1a\x1a")}) {
    testing::MemoryFileSystem files;
    files.files["podium.cfg"] = bytes + tail;
    EXPECT_EQ(LoadSettings(files).topCount, 25);
  }
}

TEST(LoadSettings, FailsWithTheRunsCodes) {
  ConfigFile config;
  const std::string whole = config.Bytes();
  const std::string upToLine23 = whole.substr(0, whole.find("25\r\n"));
  ConfigFile ctrlZInLine10;
  ctrlZInLine10.Line(10) = "Exc\x1a 2";
  ConfigFile single23;
  // 1E39 fits a double but not a single, whose largest value is about 3.4E38, while the 1E400
  // below fits neither. Both have to give the same code.
  single23.Line(23) = "1E39";
  ConfigFile single24;
  single24.Line(24) = "1E39";
  ConfigFile double23;
  double23.Line(23) = "1E400";
  ConfigFile mark24;
  // The % mark asks for an integer type too small for 70000, which is a type mismatch and not an
  // overflow.
  mark24.Line(24) = "70000%";

  struct Case {
    const char* what;
    std::string bytes;
    int code;
  };
  const std::vector<Case> cases = {
      {"empty file", "", kInputPastEnd},
      {"ten lines", "only\r\nten\r\nlines\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n", kInputPastEnd},
      {"ends after line 23's break", upToLine23, kInputPastEnd},
      {"line 23 is the last", upToLine23.substr(0, upToLine23.size() - 2), kInputPastEnd},
      {"blanks only after line 23", upToLine23 + "    ", kInputPastEnd},
      {"Ctrl-Z inside line 10", ctrlZInLine10.Bytes(), kInputPastEnd},
      {"line 23 beyond single", single23.Bytes(), kOverflow},
      {"line 24 beyond single", single24.Bytes(), kOverflow},
      {"line 23 beyond double", double23.Bytes(), kOverflow},
      {"line 24 type mark", mark24.Bytes(), kTypeMismatch},
  };
  for (const Case& c : cases) {
    testing::MemoryFileSystem files;
    files.files["podium.cfg"] = c.bytes;
    EXPECT_EQ(FailureCode(files), c.code) << c.what;
  }
}

// podium.cfg written on Linux: every line ends in LF alone, or lines mix LF and
// CR LF. Each reads as its CR LF twin, line 24 included.
TEST(LoadSettings, LineFeedLineEndsReadAsCarriageReturnLineFeed) {
  ConfigFile config;
  config.Line(3) = "  Joe SysOp  ";
  config.Line(24) = "12.5";
  testing::MemoryFileSystem crLf;
  crLf.files["podium.cfg"] = config.Bytes();
  // The CR LF file is loaded first and serves as the reference for the other forms.
  const Settings expected = LoadSettings(crLf);

  std::string lineFeeds = config.Bytes();
  std::erase(lineFeeds, '\r');
  std::string mixed;
  for (std::size_t i = 0; i < config.lines.size(); ++i) {
    mixed += config.lines[i] + (i % 2 == 0 ? "\n" : "\r\n");
  }
  for (const std::string& bytes : {lineFeeds, mixed, lineFeeds.substr(0, lineFeeds.size() - 1)}) {
    testing::MemoryFileSystem files;
    files.files["podium.cfg"] = bytes;
    const Settings s = LoadSettings(files);
    EXPECT_EQ(s.sysop, expected.sysop);
    EXPECT_EQ(s.info, expected.info);
    EXPECT_EQ(s.slToExc, expected.slToExc);
    EXPECT_EQ(s.topCount, 12.5);
  }
}

TEST(LoadSettings, FailureNamesTheLineItWasReading) {
  ConfigFile config;
  config.lines.resize(16);
  testing::MemoryFileSystem files;
  files.files["podium.cfg"] = config.Bytes();
  std::string subject;
  try {
    LoadSettings(files, &subject);
    ADD_FAILURE() << "a file of 16 lines loaded";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), kInputPastEnd);
    EXPECT_STREQ(failure.what(), "podium.cfg ends before line 17 of its 24");
  }
  // The name outlives the exception, which is what lets a caller report it after catching.
  EXPECT_EQ(subject, "Caller (podium.cfg line 17)");

  ConfigFile overflow;
  overflow.Line(23) = "1E400";
  files.files["podium.cfg"] = overflow.Bytes();
  EXPECT_THROW(LoadSettings(files, &subject), RunFailure);
  EXPECT_EQ(subject, "SLtoEXC (podium.cfg line 23)");
}

TEST(LoadSettings, OpenFailuresPassThrough) {
  testing::MemoryFileSystem missing;
  EXPECT_EQ(FailureCode(missing), kFileNotFound);
  testing::MemoryFileSystem refused;
  refused.files["podium.cfg"] = ConfigFile().Bytes();
  // The file exists with valid contents, so the code can come only from the refused open.
  refused.FailOpen("podium.cfg", kPathFileAccess);
  EXPECT_EQ(FailureCode(refused), kPathFileAccess);
}

// Files of arbitrary bytes, biased towards line endings and number syntax so that
// many reach lines 23 and 24: each gives usable settings or one of the run's
// failures, never a crash or another exception.
TEST(LoadSettings, AnyBytesGiveUsableSettingsOrARunFailure) {
  // The s suffix keeps the NUL and what follows it; as a plain C string the alphabet would stop
  // there. Repeated characters are drawn more often: CR fills four places and LF two.
  const std::string alphabet = "\r\r\r\r\n\n\x1a\0  ,\"&H1eED.-+%#!9057aZ\t\xff"s;
  // The fixed seed gives the same files on every run with one standard library, so a failing round
  // can be repeated.
  std::mt19937 random(20240601);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    const int length = std::uniform_int_distribution<int>(0, 200)(random);
    for (int i = 0; i < length; ++i) {
      if (round % 2 == 0 && i < 44) {
        bytes += i % 2 == 0 ? "x" : "\r";  // 22 short lines, then noise
      } else {
        bytes +=
            alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
      }
    }
    testing::MemoryFileSystem files;
    files.files["podium.cfg"] = bytes;
    try {
      const Settings settings = LoadSettings(files);
      EXPECT_TRUE(settings.topCount > 0 && settings.topCount <= 50) << settings.topCount;
    } catch (const RunFailure& failure) {
      // The open always succeeds here, so no open code is accepted. Another exception type would
      // escape the handler and fail the test.
      EXPECT_TRUE(failure.code() == kInputPastEnd || failure.code() == kOverflow ||
                  failure.code() == kTypeMismatch)
          << failure.code();
    }
  }
}

std::string DataFile(int lineCount) {
  std::string bytes;
  for (int n = 1; n <= lineCount; ++n) {
    bytes += (n == 94 ? std::string("  The Podium BBS  ") : "data " + std::to_string(n)) + "\r\n";
  }
  return bytes;
}

// Returns 0 on success, as FailureCode does. Settings is passed in because the data file's path
// comes from it.
int SystemNameFailure(testing::MemoryFileSystem& files, Settings& settings) {
  try {
    LoadSystemName(files, settings);
  } catch (const RunFailure& failure) {
    return failure.code();
  }
  return 0;
}

TEST(LoadSystemName, Line94BecomesTheBbsName) {
  // 96 lines is the shortest file accepted; with 200 the extra lines must make no difference.
  for (int lineCount : {96, 200}) {
    testing::MemoryFileSystem files;
    files.files["PCBOARD.DAT"] = DataFile(lineCount);
    Settings settings;
    // A name is already present, so the check proves that it is replaced.
    settings.bbsName = "name from podium.cfg";
    settings.dat = "PCBOARD.DAT";
    LoadSystemName(files, settings);
    EXPECT_EQ(settings.bbsName, "  The Podium BBS  ") << lineCount << " lines";
  }
  // Written on Linux: LF line ends, the same line 94.
  testing::MemoryFileSystem files;
  std::string lineFeeds = DataFile(96);
  std::erase(lineFeeds, '\r');
  files.files["PCBOARD.DAT"] = lineFeeds;
  Settings settings;
  settings.dat = "PCBOARD.DAT";
  LoadSystemName(files, settings);
  EXPECT_EQ(settings.bbsName, "  The Podium BBS  ");
}

TEST(LoadSystemName, LinesButTheNameAreReadPastHoweverLongAndALongNameFails) {
  const std::string huge(5 * TextLineReader::kLongestUsedLine, 'd');
  std::string bytes;
  for (int n = 1; n <= 96; ++n) {
    bytes += (n == 94 ? std::string("The Podium BBS") : n % 2 == 0 ? huge : "x") + "\r\n";
  }
  testing::MemoryFileSystem files;
  files.files["PCBOARD.DAT"] = bytes;
  Settings settings;
  settings.dat = "PCBOARD.DAT";
  LoadSystemName(files, settings);
  EXPECT_EQ(settings.bbsName, "The Podium BBS");

  std::string longName;
  for (int n = 1; n <= 96; ++n) {
    longName += (n == 94 ? std::string(TextLineReader::kLongestUsedLine + 1, 'N') : "x") + "\n";
  }
  files.files["PCBOARD.DAT"] = longName;
  try {
    LoadSystemName(files, settings);
    ADD_FAILURE() << "an overlong BBS name was read";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), kPathFileAccess);
    EXPECT_STREQ(failure.what(),
                 "PCBOARD.DAT: line 94 (the BBS name) is 65,537 bytes long; a line "
                 "is read up to 65,536 bytes");
  }
}

TEST(LoadSystemName, FailsWithTheRunsCodes) {
  Settings settings;
  settings.dat = "PCBOARD.DAT";
  testing::MemoryFileSystem shortFile;
  shortFile.files["PCBOARD.DAT"] = DataFile(95);
  EXPECT_EQ(SystemNameFailure(shortFile, settings), kInputPastEnd);
  testing::MemoryFileSystem missing;
  EXPECT_EQ(SystemNameFailure(missing, settings), kFileNotFound);

  Settings noPath;
  testing::MemoryFileSystem files;
  EXPECT_EQ(SystemNameFailure(files, noPath), kBadFileName);
  // The empty path has to be refused before any open is tried.
  EXPECT_TRUE(files.opens.empty());
}

}  // namespace
}  // namespace podium
