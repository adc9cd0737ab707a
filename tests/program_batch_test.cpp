// The podium program run as a nightly batch runs it: standard output a file or
// a pipe, standard input whatever the batch gives. The log must then hold each
// screen as plain lines, with no control sequence to garble it, the exit status
// must tell the batch how the run ended, and the BBS's own files must come out
// exactly as they went in. Every failing ending is in program_faults_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/title_banner.h"
#include "run/console_screens.h"
#include "support/batch_run.h"
#include "support/bbs_directory.h"
#include "support/screen_rows.h"

namespace podium {
namespace {

using testing::BatchRun;
using testing::BbsDirectory;
using testing::BbsOptions;
using testing::FileStates;
using testing::HasControlBytes;
using testing::IsNameAndCityRow;
using testing::IsNoticeRow;
using testing::kBbsFiles;
using testing::kBulletins;
using testing::Lines;
using testing::RunInBatch;
using testing::Shape;
using testing::SideRow;

const std::string& kTopRow = testing::kFrameTopRow;
const std::string& kBottomRow = testing::kFrameBottomRow;

TEST(ProgramBatch, NormalRunLogsEachScreenAsPlainLinesAndLeavesTheBbsAlone) {
  BbsDirectory bbs;
  const FileStates before = bbs.States(kBbsFiles);
  // No key ever comes: standard input is at its end, as under cron.
  const BatchRun run = RunInBatch(bbs, "true");

  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_FALSE(HasControlBytes(run.log));
  // No one reads a log's screen, so the closing wait does not wait its 10 s.
  EXPECT_LT(run.took.count(), 5.0);
  // One summary line on standard error: what was written, read and ranked (SAM
  // SYSOP and GUEST are kept out), and the time.
  ASSERT_EQ(Lines(run.errors).size(), 1u) << run.errors;
  EXPECT_EQ(run.errors.rfind("podium: wrote PODIUM.BLT, podium.0, podium.1, podium.2, podium.3; "
                             "USERS.INF 20 records read, ",
                             0),
            0u)
      << run.errors;
  EXPECT_NE(run.errors.find("; USERS 20 records read, "), std::string::npos) << run.errors;
  EXPECT_TRUE(run.errors.ends_with(" seconds\n")) << run.errors;

  // The start screen (13 rows), the search screen (23 rows) as the bulletins
  // left it, then the closing screen (19 rows).
  const std::vector<std::string> lines = Lines(run.log);
  ASSERT_EQ(lines.size(), 13u + 23u + 19u) << run.log;
  EXPECT_EQ(lines[0], kTopRow);
  EXPECT_EQ(lines[2], SideRow(" Press ESCape To Abort!                     Getting Record:  20"));
  EXPECT_EQ(lines[10], SideRow(" Working The USERS.INF First, Please StandBy..."));
  EXPECT_EQ(lines[12], kBottomRow);

  const std::vector<std::string> search(lines.begin() + 13, lines.begin() + 36);
  EXPECT_EQ(search[0], kTopRow);
  EXPECT_EQ(Shape(search[3]),
            Shape("║ Now Working The USERS File, Please StandBy -- : 0 K Remaining ║"));
  // The last record ranked, and how many follow it; "Comparing" stands behind.
  long record = 0;
  long remaining = 0;
  char comparing[12] = {};
  ASSERT_EQ(std::sscanf(search[5].c_str(), "║ Searching Record:  %ld  Records Remaining:  %ld %11c",
                        &record, &remaining, comparing),
            3)
      << search[5];
  EXPECT_EQ(record + remaining, 20) << search[5];
  EXPECT_STREQ(comparing, "Comparing :") << search[5];
  EXPECT_EQ(search[8], SideRow(" " + std::string(kTitleBanner)));
  EXPECT_EQ(search[12], SideRow(" " + std::string(kSupportLine)));
  EXPECT_EQ(search[17], SideRow(" Searching, Please Wait . . . ESCape To Abort!"));
  // The last record's 25-character name and 24-character city.
  EXPECT_TRUE(IsNameAndCityRow(search[20])) << search[20];
  // Places 1 to 10 are slots 0 to 9.
  EXPECT_EQ(search[21], SideRow("Printing :  9"));
  EXPECT_EQ(search[22], kBottomRow);

  const std::vector<std::string> closing(lines.begin() + 36, lines.end());
  for (int row : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 16, 17, 18}) {
    EXPECT_EQ(closing[row - 1], "") << "row " << row;
  }
  // The seconds in "###,###.##": " Seconds" always at column 33.
  EXPECT_EQ(Shape(closing[9]), Shape("  Total Time Elapsed: 0 Seconds"));
  EXPECT_EQ(closing[9].size(), 40u) << closing[9];
  for (int row : {12, 14, 15}) {
    EXPECT_TRUE(IsNoticeRow(closing[row - 1])) << "notice row " << row;
  }
  EXPECT_EQ(closing[18], "  Finished! Thanks For The Support! - Press A Key Or Wait . . .");

  ExpectUnchanged(before, bbs.States(kBbsFiles));
  std::vector<std::string> expectedNames = kBbsFiles;
  expectedNames.insert(expectedNames.end(), kBulletins.begin(), kBulletins.end());
  std::sort(expectedNames.begin(), expectedNames.end());
  EXPECT_EQ(bbs.FileNames(), expectedNames);
}

TEST(ProgramBatch, AMistakeOnTheCommandLineIsNamedAndTouchesNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"--dryrun", "unknown option '--dryrun'"},
      {"-V", "unknown option '-V'"},
      {"/check", "unknown option '/check'"},
      {"--quiet --log podium.log /X", "unknown option '/X'"},
      {"DEBUG --check", "'--check' takes no word 'DEBUG'"},
      {"--log podium.log --log=other.log", "option '--log' given twice"},
      {"-q --log", "option '--log' needs a file"},
  };
  for (const auto& [option, mistake] : cases) {
    BbsDirectory bbs;
    const FileStates before = bbs.AllStates();
    const std::vector<std::string> entries = bbs.AllEntries();
    const BatchRun run = RunInBatch(bbs, "true", option);

    EXPECT_EQ(run.status, 2) << option;
    EXPECT_EQ(run.log, "") << option;
    EXPECT_EQ(run.errors,
              std::string("podium: ") + mistake + "\npodium: 'podium --help' shows the options\n")
        << option;
    EXPECT_EQ(bbs.AllEntries(), entries) << option;
    ExpectUnchanged(before, bbs.AllStates());
  }
}

TEST(ProgramBatch, UsersSettingThatNamesNoFileIsDiagnosedOnStandardError) {
  BbsDirectory bbs;
  const std::string missing = (bbs.path() / "USER").string();
  bbs.SetConfigLine(14, missing);
  const BatchRun run = RunInBatch(bbs, "true");
  EXPECT_EQ(run.status, 53);
  EXPECT_EQ(run.errors, "podium: 53 File NOT Found: Users (podium.cfg line 14): " + missing +
                            ": No such file or directory\n");
  EXPECT_LT(run.took.count(), 5.0);
}

TEST(ProgramBatch, APathThatBeginsOrEndsWithABlankIsQuotedOnStandardError) {
  for (const std::string name : {"USERS ", " USERS", "\tUSERS"}) {
    BbsDirectory bbs;
    bbs.SetConfigLine(14, name);
    const BatchRun run = RunInBatch(bbs, "true");
    EXPECT_EQ(run.status, 53) << name;
    EXPECT_EQ(run.errors, "podium: 53 File NOT Found: Users (podium.cfg line 14): \"" + name +
                              "\" (in " + bbs.path().string() + "): No such file or directory\n")
        << name;
  }
  // An absolute path ends with the blank.
  BbsDirectory bbs;
  const std::string path = (bbs.path() / "USERS ").string();
  bbs.SetConfigLine(14, path);
  EXPECT_EQ(RunInBatch(bbs, "true").errors,
            "podium: 53 File NOT Found: Users (podium.cfg line 14): \"" + path +
                "\": No such file or directory\n");
}

TEST(ProgramBatch, PartialRecordAtTheEndOfUsersIsCountedButNeverVisited) {
  // Two records and half of one: a count of 2.5, so records 1 and 2 are read.
  BbsOptions options;
  options.users = 2;
  options.usersExtraBytes = std::string(200, 'x');
  BbsDirectory bbs(options);
  const BatchRun run = RunInBatch(bbs, "yes");
  EXPECT_EQ(run.status, 0) << run.log;
  // Record 1 is the SysOp's, kept out, so record 2 shows the last progress line.
  EXPECT_NE(run.log.find("║ Searching Record:  2  Records Remaining:  .5 "), std::string::npos)
      << run.log;
}

TEST(ProgramBatch, EscapePendingBeforeTheUsersPassAbortsBeforeRecordOne) {
  // With no USERS.INF record nothing polls the keyboard before the users pass.
  BbsOptions options;
  options.infoRecords = 0;
  BbsDirectory bbs(options);
  const FileStates before = bbs.States(kBbsFiles);
  const BatchRun run = RunInBatch(bbs, "printf '\\033'");

  EXPECT_EQ(run.status, 130) << run.log;
  const std::vector<std::string> lines = Lines(run.log);
  ASSERT_EQ(lines.size(), 13u + 23u + 3u) << run.log;
  // The search screen as it stood at the abort: no record read, so no name on
  // row 21 and no progress line.
  const std::vector<std::string> search(lines.begin() + 13, lines.begin() + 36);
  EXPECT_EQ(search[17], SideRow(" Searching, Please Wait . . . ESCape To Abort!"));
  for (int row : {4, 6, 21}) {
    EXPECT_EQ(search[row - 1], SideRow("")) << "row " << row;
  }
  EXPECT_EQ(lines[36], "");
  EXPECT_EQ(lines[37], "Something Went Wrong? Why Did You Abort?");
  EXPECT_EQ(lines[38], std::string(kSupportLine));

  ExpectUnchanged(before, bbs.States(kBbsFiles));
  EXPECT_TRUE(bbs.States(kBulletins).empty()) << "a bulletin was written";
}

}  // namespace
}  // namespace podium
