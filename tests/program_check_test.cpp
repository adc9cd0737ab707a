// `podium --check` run as a SysOp runs it after editing podium.cfg: one plain
// line per setting on standard output, the exit status a real run would end
// with, and nothing written, created or changed anywhere in the BBS.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/batch_run.h"
#include "support/bbs_directory.h"
#include "support/writer_holding_open.h"

namespace podium {
namespace {

namespace fs = std::filesystem;
using testing::BatchRun;
using testing::BbsDirectory;
using testing::FileStates;
using testing::HasControlBytes;
using testing::Lines;
using testing::RunInBatch;
using testing::WriterHoldingOpen;

// The line of the check's output that starts with `start`, or "" when none does.
std::string LineFor(const BatchRun& run, const std::string& start) {
  for (const std::string& line : Lines(run.log)) {
    if (line.starts_with(start)) {
      return line;
    }
  }
  return {};
}

// Runs the check and expects that it wrote and created nothing.
BatchRun CheckUntouched(const BbsDirectory& bbs) {
  // The states catch a changed file; the list of entries catches one that was added or removed.
  // Both are taken before the run, so whatever a test did to the BBS beforehand counts as its
  // starting state.
  const FileStates before = bbs.AllStates();
  const std::vector<std::string> entries = bbs.AllEntries();
  BatchRun run = RunInBatch(bbs, "true", "--check");
  // These checks are EXPECT_, since ASSERT_ needs a function returning void. After a mismatch the
  // caller still gets the run and checks its status and lines.
  EXPECT_EQ(bbs.AllEntries(), entries) << run.log;
  ExpectUnchanged(before, bbs.AllStates());
  EXPECT_FALSE(HasControlBytes(run.log)) << "a console screen was drawn";
  return run;
}

TEST(ProgramCheck, GoodBbsIsOkSettingBySettingAndWritesNoBulletin) {
  BbsDirectory bbs;
  const BatchRun run = CheckUntouched(bbs);
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(LineFor(run, "Users (podium.cfg line 14)"),
            "Users (podium.cfg line 14): \"USERS\": OK, 20 records; no BBS node has it open")
      << run.log;
  EXPECT_EQ(LineFor(run, "Bulletins"),
            "Bulletins: \"PODIUM.BLT, podium.0 to podium.3\": OK, none is an input or another "
            "output, and no link on their paths is refused")
      << run.log;
  EXPECT_EQ(LineFor(run, "Bull (podium.cfg line 20)"),
            "Bull (podium.cfg line 20): \"PODIUM.BLT\": OK, its directory can be written")
      << run.log;
  for (const char* label :
       {"podium.cfg", "Stats", "SysOp", "Exc 5", "Head", "Foot", "Caller", "DownHead", "ReadHead",
        "DAT", "Info", "SLtoEXC", "top count", "podium.0", "podium.3"}) {
    EXPECT_NE(LineFor(run, label), "") << label << " has no line:\n" << run.log;
  }
  EXPECT_EQ(run.log.find("Finished!"), std::string::npos);
}

struct BrokenCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything; all they work
  // on is the BBS passed in.
  void (*breakIt)(const BbsDirectory&);
  int status;
  const char* lineStart;  // how the line of the broken setting begins
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

class ProgramCheckBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ProgramCheckBroken, NamesTheProblemAndEndsWithTheRunsCode) {
  const BrokenCase& c = GetParam();
  BbsDirectory bbs;
  // The damage comes before CheckUntouched takes its snapshot, or it would be reported as the
  // program's own change.
  c.breakIt(bbs);
  const BatchRun run = CheckUntouched(bbs);
  EXPECT_EQ(run.status, c.status) << run.log;
  // The leading line feed ties the match to the start of a line, which also means that the broken
  // setting's line cannot be the first of the output.
  EXPECT_NE(run.log.find(std::string("\n") + c.lineStart), std::string::npos) << run.log;
}

INSTANTIATE_TEST_SUITE_P(
    Check, ProgramCheckBroken,
    ::testing::Values(
        BrokenCase{"HeaderFileMissing",
                   [](const BbsDirectory& bbs) { fs::remove(bbs.path() / "READHEAD.TXT"); }, 53,
                   "ReadHead (podium.cfg line 19): \"READHEAD.TXT\": 53 File NOT Found: "},
        BrokenCase{"BullDirectoryMissing",
                   [](const BbsDirectory& bbs) { bbs.SetConfigLine(20, "GEN/PODIUM.BLT"); }, 76,
                   "Bull (podium.cfg line 20): \"GEN/PODIUM.BLT\": 76 Path NOT Found: "},
        BrokenCase{"InfoOfThirteenTpas",
                   [](const BbsDirectory& bbs) {
                     std::string info = bbs.Read("USERS.INF");
                     info[10] = 13;
                     bbs.Write("USERS.INF", info);
                   },
                   65, "Info (podium.cfg line 22): \"USERS.INF\": 65 Unsupported TPA Count: "},
        BrokenCase{"UsersIsADirectory",
                   [](const BbsDirectory& bbs) {
                     fs::remove(bbs.path() / "USERS");
                     fs::create_directory(bbs.path() / "USERS");
                   },
                   75, "Users (podium.cfg line 14): \"USERS\": 75 Path/File Access Error: "},
        BrokenCase{"BullIsUsers", [](const BbsDirectory& bbs) { bbs.SetConfigLine(20, "USERS"); },
                   75,
                   "Bulletins: \"USERS, podium.0 to podium.3\": 75 Path/File Access Error: "
                   "Bull (podium.cfg line 20) is the same file as Users (podium.cfg line 14)"},
        BrokenCase{"TopicLinkedToInfo",
                   [](const BbsDirectory& bbs) {
                     fs::create_symlink("USERS.INF", bbs.path() / "podium.1");
                   },
                   75,
                   "Bulletins: \"PODIUM.BLT, podium.0 to podium.3\": 75 Path/File Access Error: "}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(ProgramCheck, NodeHoldingUsersOpenIsSeenAsARunWouldSeeIt) {
  BbsDirectory bbs;
  // Declared after the BBS so that it is destroyed first, and kept in scope so that USERS stays
  // open throughout the check.
  const WriterHoldingOpen node(bbs.path() / "USERS");
  ASSERT_TRUE(node.opened());
  const BatchRun run = CheckUntouched(bbs);
  EXPECT_EQ(run.status, 70) << run.log;
  // rfind from position 0 yields 0 only for a prefix, which leaves the rest of the message free.
  EXPECT_EQ(LineFor(run, "Users (podium.cfg line 14)")
                .rfind("Users (podium.cfg line 14): \"USERS\": 70 Permission Denied: ", 0),
            0u)
      << run.log;
}

TEST(ProgramCheck, HeaderWithLineFeedsOnlyIsWarnedAboutButPasses) {
  BbsDirectory bbs;
  bbs.Write("HEAD.TXT", "Top uploaders\nof the board\n");
  const BatchRun run = CheckUntouched(bbs);
  EXPECT_EQ(run.status, 0) << run.log;
  EXPECT_EQ(LineFor(run, "Head (podium.cfg line 15)"),
            "Head (podium.cfg line 15): \"HEAD.TXT\": OK");
  EXPECT_EQ(LineFor(run, "WARNING"),
            "WARNING: Head (podium.cfg line 15): HEAD.TXT: LF-only line ends; callers will see a "
            "staircase (convert it to CR LF)")
      << run.log;
}

}  // namespace
}  // namespace podium
