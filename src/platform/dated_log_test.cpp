#include "platform/dated_log.h"

#include <gtest/gtest.h>

#include "platform/testing/doubles.h"

namespace podium {
namespace {

using testing::MemoryFileSystem;
using testing::RecordingDiagnostics;

// Quiet about a good night, as standard error is with --quiet.
class QuietDiagnostics : public RecordingDiagnostics {
 public:
  void Summary(std::string_view) override {}
};

TEST(IsoDateTime, IsTheExtendedFormWithLeadingZeros) {
  EXPECT_EQ(IsoDateTime({2027, 1, 3}, {4, 5, 6, 99}), "2027-01-03T04:05:06");
  EXPECT_EQ(IsoDateTime({1999, 12, 31}, {23, 59, 59, 0}), "1999-12-31T23:59:59");
}

TEST(DatedLog, HoldsLinesUntilOpenedThenWritesEveryOneDatedAndInOrder) {
  MemoryFileSystem files;
  files.files["night.log"] = "earlier\n";
  QuietDiagnostics inner;
  DatedLog log(inner, "--log", "night.log", "2027-01-03T04:30:00");
  log.Line("warning: one");
  EXPECT_EQ(files.files["night.log"], "earlier\n");
  log.Open(files.OpenAppend("night.log", "--log", false));
  log.Summary("wrote it");
  log.Line("two");
  EXPECT_EQ(files.files["night.log"],
            "earlier\n2027-01-03T04:30:00 podium: warning: one\n"
            "2027-01-03T04:30:00 podium: wrote it\n2027-01-03T04:30:00 podium: two\n");
  // Standard error as it always was: every line, the summary as it decides.
  EXPECT_EQ(inner.lines, (std::vector<std::string>{"warning: one", "two"}));
}

TEST(DatedLog, ALogNotWrittenOrFailingIsOneWarningAndTakesNoMoreLines) {
  {
    RecordingDiagnostics inner;
    DatedLog log(inner, "--log", " night.log", "2027-01-03T04:30:00");
    log.Line("held");
    log.NotWritten("no directory");
    log.Line("later");
    EXPECT_EQ(inner.lines,
              (std::vector<std::string>{
                  "held", "warning: --log: \" night.log\": the log was not written: no directory",
                  "later"}));
  }
  {
    MemoryFileSystem files;
    files.appendFailures["night.log"] = "No space left on device";
    RecordingDiagnostics inner;
    DatedLog log(inner, "--log", "night.log", "2027-01-03T04:30:00");
    log.Open(files.OpenAppend("night.log", "--log", false));
    log.Line("one");
    log.Line("two");
    EXPECT_EQ(inner.lines,
              (std::vector<std::string>{"one",
                                        "warning: --log: night.log: a line could not be added, "
                                        "nothing more is: No space left on device",
                                        "two"}));
  }
}

}  // namespace
}  // namespace podium
