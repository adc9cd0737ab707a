#include "run/diagnosis.h"

#include <gtest/gtest.h>

namespace podium {
namespace {

TEST(FailureDiagnosis, ErrorTextThenTheSettingThenTheDetail) {
  Settings settings;
  settings.users = "/bbs/main/USER";
  settings.readHead = "READHEAD.TXT";
  struct Case {
    int code;
    const char* subject;
    const char* subjectPath;
    const char* detail;
    const char* line;
  };
  const Case cases[] = {
      {53, "Users (podium.cfg line 14)", "/bbs/main/USER",
       "/bbs/main/USER: No such file or directory",
       "53 File NOT Found: Users (podium.cfg line 14): /bbs/main/USER: No such file or directory"},
      // No subject: the bulletin step's files are named by their path.
      {53, "", "", "READHEAD.TXT (in /bbs): No such file or directory",
       "53 File NOT Found: ReadHead (podium.cfg line 19): READHEAD.TXT (in /bbs): No such file or "
       "directory"},
      // A file no setting names (podium.cfg itself) stands alone.
      {53, "", "", "podium.cfg (in /bbs): No such file or directory",
       "53 File NOT Found: podium.cfg (in /bbs): No such file or directory"},
      // The trailing blank of "06 Overflow " goes.
      {6, "SLtoEXC (podium.cfg line 23)", "", "number beyond the double range",
       "06 Overflow: SLtoEXC (podium.cfg line 23): number beyond the double range"},
      {70, "Users (podium.cfg line 14)", "/bbs/main/USER",
       "/bbs/main/USER: open for writing by another process",
       "70 Permission Denied: Users (podium.cfg line 14): /bbs/main/USER: open for writing by "
       "another process"},
      // A detail that does not name the path gets it from the step.
      {59, "Info (podium.cfg line 22)", "USERS.INF",
       "users-information record shorter than its block",
       "59 Bad Record Length: Info (podium.cfg line 22): USERS.INF: users-information record "
       "shorter than its block"},
      // A detail that names the subject itself says it once.
      {67, "--history", "podium.hist",
       "--history: podium.hist (in /bbs): open its directory for reading, for the sync: Too many "
       "open files",
       "67 Too Many Files: --history: podium.hist (in /bbs): open its directory for reading, for "
       "the sync: Too many open files"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FailureDiagnosis(c.code, c.subject, c.subjectPath, settings, c.detail), c.line);
  }
}

TEST(DiagnosisText, EndingsWithoutAnEntryGetTheirCodeAndAName) {
  // This code does have an entry: DiagnosisText has no case of its own for 62, so the text comes
  // from the table.
  EXPECT_EQ(DiagnosisText(62), "62 Input Past End Of File");
  EXPECT_EQ(DiagnosisText(65), "65 Unsupported TPA Count");
  EXPECT_EQ(DiagnosisText(130), "130 Aborted");
  // 143 - 128 is 15 and 129 - 128 is 1, two of the signals that are shown by name.
  EXPECT_EQ(EndDiagnosis(143), "143 Ended By SIGTERM: the run was stopped");
  EXPECT_EQ(EndDiagnosis(129), "129 Ended By SIGHUP: the run was stopped");
}

}  // namespace
}  // namespace podium
