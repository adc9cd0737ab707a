#include "run/warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run_failure.h"
#include "platform/testing/doubles.h"
#include "run/endings.h"

namespace podium {
namespace {

using Lines = std::vector<std::string>;

TEST(UsersFileWarnings, AFileThatIsNoWholeNumberOfRecordsOrHoldsNoneIsWarnedAbout) {
  const std::string at = "Users (podium.cfg line 14): /bbs/USERS: ";
  const std::vector<std::pair<std::uint64_t, Lines>> cases = {
      {400, {}},
      {400'000, {}},
      {500'200, {at + "ends 200 bytes into record 1,251: cut short?"}},
      {401, {at + "ends 1 byte into record 2: cut short?"}},
      {0, {at + "holds no record"}},
      {399, {at + "ends 399 bytes into record 1: cut short?", at + "holds no record"}},
  };
  for (const auto& [length, warnings] : cases) {
    EXPECT_EQ(UsersFileWarnings("/bbs/USERS", length), warnings) << length;
  }
  EXPECT_EQ(WholeUsersRecords(500'200), 1250u);
}

TEST(InfoFileWarnings, RecordsAreCountedAfterTheHeaderAndTpaSections) {
  const std::string at = "Info (podium.cfg line 22): USERS.INF: ";
  // Two TPA sections: the records begin at byte 16 + 2 * 34 = 84.
  const InfoHeader header{.tpaCount = 2, .recordLength = 100};
  const std::vector<std::pair<std::uint64_t, Lines>> cases = {
      {84 + 100 * 1250, {}},
      {84 + 100 * 1250 + 40, {at + "ends 40 bytes into record 1,251: cut short?"}},
      {84, {at + "holds no record"}},
      {84 + 68, {at + "ends 68 bytes into record 1: cut short?", at + "holds no record"}},
      {50,
       {at + "ends 50 bytes into its header and TPA sections of 84 bytes: cut short?",
        at + "holds no record"}},
  };
  for (const auto& [length, warnings] : cases) {
    EXPECT_EQ(InfoFileWarnings("USERS.INF", header, length), warnings) << length;
  }
  EXPECT_EQ(WholeInfoRecords(header, 84 + 100 * 1250 + 40), 1250u);
  EXPECT_EQ(WholeInfoRecords(header, 50), 0u);
  // A record length beyond any file still counts without overflow.
  const InfoHeader huge{.tpaCount = 12, .recordLength = 0x7FFFFFFF};
  EXPECT_EQ(WholeInfoRecords(huge, UINT64_MAX), (UINT64_MAX - 424) / 0x7FFFFFFFu);
}

TEST(RecordCountWarnings, TwoFilesWithRecordsOfDifferentCountsAreWarnedAbout) {
  EXPECT_EQ(RecordCountWarnings(1250, 1250), Lines{});
  EXPECT_EQ(RecordCountWarnings(1250, 1251),
            Lines{"Users (podium.cfg line 14) holds 1,250 records and Info (podium.cfg line 22) "
                  "1,251: the BBS keeps one of each for every user"});
  // An empty file has a warning of its own.
  EXPECT_EQ(RecordCountWarnings(0, 300), Lines{});
  EXPECT_EQ(RecordCountWarnings(300, 0), Lines{});
}

TEST(Warn, GoesToTheLogAsAWarningOrFailsAStrictRun) {
  testing::TestPlatform platform;
  Environment env = platform.environment();
  RunContext run(env);
  Warn(run, "USERS: holds no record");
  EXPECT_EQ(platform.diagnostics.lines, Lines{"warning: USERS: holds no record"});

  run.strict = true;
  run.subject = "Users (podium.cfg line 14)";
  try {
    Warn(run, "USERS: holds no record");
    ADD_FAILURE() << "a strict run went on past a warning";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), kExitStrict);
    EXPECT_STREQ(failure.what(), "USERS: holds no record");
  }
  // The warning names its setting itself.
  EXPECT_EQ(run.subject, "");
  EXPECT_EQ(platform.diagnostics.lines.size(), 1u);
}

}  // namespace
}  // namespace podium
