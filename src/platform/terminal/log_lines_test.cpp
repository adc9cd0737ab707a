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

TEST(LogLines, ATerminalGetsNothing) {
  testing::CapturedOutput err;
  LogLines log(err.fd(), true);
  log.Line("53 File NOT Found");
  EXPECT_EQ(err.Taken(), "");
}

TEST(LogLines, ADescriptorThatRefusesTheBytesLosesTheLineWithoutFailing) {
  // No open file has descriptor -1, so the write fails, and Line discards that result.
  LogLines log(-1, false);
  EXPECT_NO_THROW(log.Line("61 Disk Full"));
}

}  // namespace
}  // namespace podium
