// Whole runs of the podium program on BBSs made by bbsgen, their bulletins
// compared byte for byte with the expected files in tests/golden/<case>/, so any
// change of output shows as a diff there.
//
// The heading line carries the time and date of the run; the expected combined
// bulletin holds "At hh:mm On mm-dd-yyyy" in their place, and the run's own
// bulletin is checked to have a real time and date there before the two are
// compared.
//
// After a change of output made on purpose, regenerate the expected files with
//
//   PODIUM_UPDATE_GOLDEN=1 build/tests/podium_program_tests --gtest_filter='*BulletinGolden*'
//
// and review `git diff tests/golden` before committing it: callers' menus and
// SysOps' scripts read these files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_bytes.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kBulletins = {"PODIUM.BLT", "podium.0", "podium.1", "podium.2",
                                             "podium.3"};
constexpr const char* kMaskedHeading = "At hh:mm On mm-dd-yyyy\r\n";

using podium::testing::ReadBytes;
using podium::testing::WriteBytes;

// A fresh directory under the system's temporary directory, removed afterwards.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& stem) {
    std::random_device random;
    do {
      path_ = fs::temp_directory_path() / (stem + "-" + std::to_string(random()));
    } while (!fs::create_directory(path_));
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

int Shell(const std::string& command) { return std::system(command.c_str()); }

// Whether `text` has the shape of "At hh:mm On mm-dd-yyyy": "9" stands for any
// digit, every other character for itself.
bool IsTimeAndDate(std::string_view text) {
  constexpr std::string_view kShape = "At 99:99 On 99-99-9999";
  if (text.size() != kShape.size()) {
    return false;
  }
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == '9' ? !digit : text[i] != kShape[i]) {
      return false;
    }
  }
  return true;
}

// The combined bulletin with the run's time and date in line 3 masked; empty
// when line 3 does not end in "At hh:mm On mm-dd-yyyy".
std::string MaskHeadingTime(const std::string& bulletin) {
  constexpr std::size_t kLength = std::string_view("At hh:mm On mm-dd-yyyy").size();
  std::size_t lineStart = 0;
  for (int line = 1; line < 3; ++line) {
    lineStart = bulletin.find("\r\n", lineStart);
    if (lineStart == std::string::npos) {
      return {};
    }
    lineStart += 2;
  }
  const std::size_t lineEnd = bulletin.find("\r\n", lineStart);
  if (lineEnd == std::string::npos || lineEnd - lineStart < kLength ||
      !IsTimeAndDate(std::string_view(bulletin).substr(lineEnd - kLength, kLength))) {
    return {};
  }
  return bulletin.substr(0, lineEnd - kLength) + kMaskedHeading + bulletin.substr(lineEnd + 2);
}

struct GoldenCase {
  const char* name;
  const char* generatorOptions;
};

class BulletinGoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(BulletinGoldenTest, RunWritesTheExpectedBulletins) {
  const GoldenCase& golden = GetParam();
  ScratchDirectory bbs(std::string("podium-golden-") + golden.name);
  const std::string dir = bbs.path().string();
  ASSERT_EQ(Shell(std::string("'") + PODIUM_TOOLS_DIR + "/bbsgen' --dir '" + dir + "' " +
                  golden.generatorOptions + " >/dev/null"),
            0);
  const fs::path expectedDir = fs::path(PODIUM_SOURCE_DIR) / "tests" / "golden" / golden.name;
  const bool update = std::getenv("PODIUM_UPDATE_GOLDEN") != nullptr &&
                      std::string(std::getenv("PODIUM_UPDATE_GOLDEN")) == "1";
  // The all-time bulletins are the same whether a period is asked or not: the
  // second run asks this month's tables (and takes the history's first snapshot).
  for (const std::string arguments : {"", " --month month.blt"}) {
    SCOPED_TRACE("podium" + arguments);
    // `yes` keeps a key pending, so the closing waits end at once.
    ASSERT_EQ(Shell("cd '" + dir + "' && yes | '" + PODIUM_BINARY + "'" + arguments +
                    " >console.txt 2>&1"),
              0)
        << ReadBytes(bbs.path() / "console.txt");
    for (const std::string& name : kBulletins) {
      ASSERT_TRUE(fs::exists(bbs.path() / name)) << name;
      std::string actual = ReadBytes(bbs.path() / name);
      if (name == kBulletins.front()) {
        actual = MaskHeadingTime(actual);
        ASSERT_FALSE(actual.empty()) << "no time and date in the heading line";
      }
      if (update) {
        fs::create_directories(expectedDir);
        WriteBytes(expectedDir / name, actual);
        continue;
      }
      ASSERT_TRUE(fs::exists(expectedDir / name)) << "no expected file " << expectedDir / name;
      EXPECT_EQ(actual, ReadBytes(expectedDir / name)) << golden.name << "/" << name;
    }
    EXPECT_EQ(fs::exists(bbs.path() / "month.blt.3"), !arguments.empty());
    EXPECT_EQ(fs::exists(bbs.path() / "podium.hist"), !arguments.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bbs, BulletinGoldenTest,
    ::testing::Values(
        // An ordinary BBS: full tables, a few places of each left empty by exclusions.
        GoldenCase{"typical", "--users 300 --seed 7 --top 10"},
        // Counters above 32767, huge and negative byte totals, message counts past
        // single precision: the "%" overflow forms, and a fractional top count.
        GoldenCase{"extremes", "--users 400 --seed 11 --extremes --top 12.5"},
        // Fewer users than places: empty places and a short callers table.
        GoldenCase{"few_users", "--users 3 --seed 3 --top 50"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
