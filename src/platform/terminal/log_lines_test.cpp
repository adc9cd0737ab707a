#include "platform/terminal/log_lines.h"

#include <gtest/gtest.h>

#include "platform/posix/testing/test_support.h"

namespace podium {
namespace {

TEST(LogLines, EachLineCarriesTheProgramNameAndEndsOnce) {
  testing::CapturedOutput err;
  LogLines log(err.fd(), false);
  log.Line("53 File NOT Found: Users (podium.cfg line 14): /bbs/USERS: No such file or directory");
  log.Line("warning: the all-nodes-down test was made in part");
  EXPECT_EQ(err.Taken(),
            "podium: 53 File NOT Found: Users (podium.cfg line 14): /bbs/USERS: No such file or "
            "directory\n"
            "podium: warning: the all-nodes-down test was made in part\n");
}

TEST(LogLines, OffATerminalEachLineGoesAtOnceTheSummaryToo) {
  testing::CapturedOutput err;
  LogLines log(err.fd(), false);
  log.Warning("USERS: holds no record");
  EXPECT_EQ(err.Taken(), "podium: warning: USERS: holds no record\n");
  log.Summary("wrote BLT5, podium.0, podium.1, podium.2, podium.3");
  EXPECT_EQ(err.Taken(), "podium: wrote BLT5, podium.0, podium.1, podium.2, podium.3\n");
}

TEST(LogLines, ATerminalGetsTheWarningsAndTheFailureOnlyWhenTheLogGoesAndNoSummary) {
  testing::CapturedOutput err;
  {
    LogLines log(err.fd(), true);
    log.Warning("USERS: holds no record");
    log.Summary("wrote BLT5, podium.0, podium.1, podium.2, podium.3");
    log.Line("53 File NOT Found: Head (podium.cfg line 15)");
    // While the run draws its screens nothing reaches the terminal.
    EXPECT_EQ(err.Taken(), "");
  }
  EXPECT_EQ(err.Taken(),
            "podium: warning: USERS: holds no record\n"
            "podium: 53 File NOT Found: Head (podium.cfg line 15)\n");
}

TEST(LogLines, ADescriptorThatRefusesTheBytesLosesTheLineWithoutFailing) {
  LogLines log(-1, false);
  EXPECT_NO_THROW(log.Line("61 Disk Full"));
}

}  // namespace
}  // namespace podium
