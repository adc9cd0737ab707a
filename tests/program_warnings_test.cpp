// Damaged BBS files and typos in podium.cfg, given to the real podium program as
// the nightly batch runs it. None of them stops a run: the run says what it
// found on standard error as a warning, `podium --check` gives the same as a
// WARNING line, and the bulletins are what the files as read make of them, the
// same as those of a BBS that reads the same without the damage. With --strict
// each warning is a failure: status 3, the warning's line, and every file as it
// was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "support/batch_run.h"
#include "support/bbs_directory.h"
#include "support/period_bulletins.h"

namespace podium {
namespace {

namespace fs = std::filesystem;
using testing::BatchRun;
using testing::BbsDirectory;
using testing::BbsOptions;
using testing::FileStates;
using testing::kBulletins;
using testing::Lines;
using testing::RunInBatch;
using testing::ShellQuoted;

// Every run of a case starts at the same minute, so the combined bulletins'
// heading lines agree.
constexpr const char* kRunTime = "2027-01-04 04:30:00";

// An upload header as a Linux editor writes it, and what its lines become on a
// caller's screen, where a lone line feed goes down a row and stays in its column.
const std::string kLineFeedHeader = "Top uploaders\nof the month\n";
const std::vector<std::string> kStaircase = {"Top uploaders", "             of the month"};

// The USERS.INF record length from its header.
std::size_t InfoRecordLength(const BbsDirectory& bbs) {
  const std::string info = bbs.Read("USERS.INF");
  std::size_t length = 0;
  for (int i = 15; i >= 12; --i) {
    length = length * 256 + static_cast<unsigned char>(info[static_cast<std::size_t>(i)]);
  }
  return length;
}

struct WarningCase {
  const char* name;
  void (*options)(BbsOptions&) = nullptr;
  // Makes the BBS of the case.
  void (*damage)(const BbsDirectory&) = nullptr;
  // Makes a BBS of the same options that the run reads as it reads the damaged
  // one, so its bulletins are the damaged one's as the run has always made
  // them; nullptr: the damage itself (its bulletins are checked otherwise).
  void (*sameReading)(const BbsDirectory&) = nullptr;
  // The warning, after "podium: warning: " and "WARNING: ".
  std::string warning;
};

void PrintTo(const WarningCase& c, std::ostream* out) { *out << c.name; }

const WarningCase kCases[] = {
    {.name = "EmptyUsers",
     .damage = [](const BbsDirectory& bbs) { bbs.Write("USERS", ""); },
     // A record of zeros ranks nobody and has no calls.
     .sameReading = [](const BbsDirectory& bbs) { bbs.Write("USERS", std::string(400, '\0')); },
     .warning = "Users (podium.cfg line 14): USERS: holds no record"},
    {.name = "UsersCutShort",
     .damage =
         [](const BbsDirectory& bbs) {
           bbs.Write("USERS", bbs.Read("USERS") + std::string(200, 'x'));
         },
     .sameReading = [](const BbsDirectory&) {},
     .warning = "Users (podium.cfg line 14): USERS: ends 200 bytes into record 21: cut short?"},
    {.name = "InfoCutShort",
     .damage =
         [](const BbsDirectory& bbs) { bbs.Write("USERS.INF", bbs.Read("USERS.INF") + "cut"); },
     .sameReading = [](const BbsDirectory&) {},
     .warning = "Info (podium.cfg line 22): USERS.INF: ends 3 bytes into record 21: cut short?"},
    {.name = "DifferentRecordCounts",
     .options = [](BbsOptions& o) { o.infoRecords = 19; },
     .damage = [](const BbsDirectory&) {},
     // A users-information record of zeros ranks nobody.
     .sameReading =
         [](const BbsDirectory& bbs) {
           bbs.Write("USERS.INF", bbs.Read("USERS.INF") + std::string(InfoRecordLength(bbs), '\0'));
         },
     .warning = "Users (podium.cfg line 14) holds 20 records and Info (podium.cfg line 22) 19: the "
                "BBS keeps one of each for every user"},
    {.name = "LetterOInSlToExc",
     .damage = [](const BbsDirectory& bbs) { bbs.SetConfigLine(23, "1OO"); },
     .sameReading = [](const BbsDirectory& bbs) { bbs.SetConfigLine(23, "1"); },
     .warning = "SLtoEXC (podium.cfg line 23): \"1OO\" is read as 1: the text after the number is "
                "ignored"},
    {.name = "TopCountAboveFifty",
     .damage = [](const BbsDirectory& bbs) { bbs.SetConfigLine(24, "75"); },
     .sameReading = [](const BbsDirectory& bbs) { bbs.SetConfigLine(24, "50"); },
     .warning = "top count (podium.cfg line 24): \"75\" gives 50 places: a table has at most 50"},
    {.name = "LineFeedOnlyHeader",
     .damage = [](const BbsDirectory& bbs) { bbs.Write("HEAD.TXT", kLineFeedHeader); },
     .warning = "Head (podium.cfg line 15): HEAD.TXT: LF-only line ends; callers will see a "
                "staircase (convert it to CR LF)"},
};

class ProgramWarnings : public ::testing::TestWithParam<WarningCase> {
 protected:
  void SetUp() override {
    faketime_ = testing::FaketimeLibrary();
    if (faketime_.empty()) {
      GTEST_SKIP() << "libfaketime is not installed (Debian package faketime): the runs need it "
                      "for the same heading line";
    }
  }

  BatchRun Run(const BbsDirectory& bbs, const std::string& arguments = "") const {
    return RunInBatch(bbs, "true", arguments, testing::FakedClockLauncher(faketime_, kRunTime));
  }

  std::string faketime_;
};

std::string OldBulletin(const std::string& name) { return "previous run's " + name + "\r\n"; }

// A row of the HTML page as it reads: its colour spans taken away.
std::string WithoutTags(const std::string& row) {
  std::string text;
  bool inTag = false;
  for (const char c : row) {
    inTag = c == '<' || (inTag && c != '>');
    if (!inTag && c != '>') {
      text += c;
    }
  }
  return text;
}

TEST_P(ProgramWarnings, WarnsChecksAndPublishesAsBeforeOrFailsWhenStrict) {
  const WarningCase& c = GetParam();
  BbsOptions options;
  if (c.options != nullptr) {
    c.options(options);
  }
  const BbsDirectory bbs(options);
  c.damage(bbs);
  for (const std::string& name : kBulletins) {
    bbs.Write(name, OldBulletin(name));
  }

  // --strict: the warning is the failure; nothing is written, created or changed.
  const FileStates before = bbs.AllStates();
  const std::vector<std::string> entries = bbs.AllEntries();
  const BatchRun strict = Run(bbs, "--strict");
  EXPECT_EQ(strict.status, 3) << strict.errors;
  EXPECT_EQ(strict.errors, "podium: 3 Warning Under --strict: " + c.warning + "\n");
  EXPECT_EQ(bbs.AllEntries(), entries);
  ExpectUnchanged(before, bbs.AllStates());

  // --check gives it on a line of its own, and fails on it when strict.
  const BatchRun check = Run(bbs, "--check");
  EXPECT_EQ(check.status, 0) << check.log;
  const std::vector<std::string> checked = Lines(check.log);
  EXPECT_NE(std::find(checked.begin(), checked.end(), "WARNING: " + c.warning), checked.end())
      << check.log;
  EXPECT_EQ(Run(bbs, "--strict --check").status, 3);
  EXPECT_EQ(bbs.AllEntries(), entries);
  ExpectUnchanged(before, bbs.AllStates());

  // The nightly run: the warning, the summary, and the bulletins published.
  const BatchRun run = Run(bbs);
  EXPECT_EQ(run.status, 0) << run.errors;
  const std::vector<std::string> errors = Lines(run.errors);
  ASSERT_EQ(errors.size(), 2u) << run.errors;
  EXPECT_EQ(errors[0], "podium: warning: " + c.warning);
  EXPECT_TRUE(errors[1].starts_with("podium: wrote PODIUM.BLT, ")) << errors[1];

  // As the run has always read such files: the bulletins of a BBS it reads the
  // same way without a warning.
  const BbsDirectory same(options);
  (c.sameReading != nullptr ? c.sameReading : c.damage)(same);
  ASSERT_EQ(Run(same).status, 0);
  for (const std::string& name : kBulletins) {
    EXPECT_EQ(bbs.Read(name), same.Read(name)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramWarnings, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WarningCase>& info) {
                           return std::string(info.param.name);
                         });

// The LF-only header of the last case: copied as it stands, as the bulletin has
// always held it, and shown by bullview as callers see it.
TEST(ProgramWarnings, BullviewShowsALineFeedOnlyHeaderAsTheStaircaseCallersSee) {
  const BbsDirectory bbs;
  bbs.Write("HEAD.TXT", kLineFeedHeader);
  ASSERT_EQ(RunInBatch(bbs, "true").status, 0);
  const std::string combined = bbs.Read("PODIUM.BLT");
  EXPECT_NE(combined.find("\r\n" + kLineFeedHeader + "\r\n"), std::string::npos);

  const std::string bullview = ShellQuoted(std::string(PODIUM_TOOLS_DIR) + "/bullview");
  const fs::path blt = bbs.path() / "PODIUM.BLT";
  const fs::path errors = bbs.path().string() + ".bullview-errors";
  for (const std::string& view : {std::string(), std::string("--html ")}) {
    const std::string command =
        bullview + " " + view + ShellQuoted(blt.string()) + " 2>" + ShellQuoted(errors.string());
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string shown;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      shown.append(buffer, got);
    }
    EXPECT_EQ(::pclose(pipe), 0) << view;
    std::vector<std::string> rows;
    for (const std::string& row : Lines(shown)) {
      rows.push_back(WithoutTags(row));
    }
    const auto top = std::find(rows.begin(), rows.end(), kStaircase[0]);
    ASSERT_NE(top, rows.end()) << view << shown;
    ASSERT_NE(top + 1, rows.end());
    EXPECT_EQ(top[1], kStaircase[1]) << view;
    std::ifstream said(errors);
    const std::string warning((std::istreambuf_iterator<char>(said)),
                              std::istreambuf_iterator<char>());
    EXPECT_EQ(warning,
              "bullview: warning: " + blt.string() +
                  ": 2 line feeds do not follow a carriage return: callers see a staircase there, "
                  "as shown\n")
        << view;
  }
  fs::remove(errors);
}

}  // namespace
}  // namespace podium
