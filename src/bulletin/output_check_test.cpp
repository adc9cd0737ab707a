#include "bulletin/output_check.h"

#include <gtest/gtest.h>

#include "platform/run_failure.h"
#include "platform/testing/doubles.h"

namespace podium {
namespace {

class OutputCheckTest : public ::testing::Test {
 protected:
  OutputCheckTest() {
    settings.users = "BBS/USERS";
    settings.info = "BBS/USERS.INF";
    settings.dat = "BBS/PCBOARD.DAT";
    settings.head = "GEN/UP.HDR";
    settings.foot = "GEN/FOOT.TXT";
    settings.caller = "GEN/CALL.HDR";
    settings.downHead = "GEN/DOWN.HDR";
    settings.readHead = "GEN/READ.HDR";
    settings.bull = "GEN/BLT5";
    for (const std::string* path :
         {&settings.users, &settings.info, &settings.dat, &settings.head, &settings.foot,
          &settings.caller, &settings.downHead, &settings.readHead}) {
      files.files[*path] = "bytes";
    }
    files.files["podium.cfg"] = "config";
  }

  // The failure's detail, or empty when the check passes.
  std::string Check(std::span<const NamedOutput> more = {}) {
    std::vector<NamedOutput> outputs = BulletinOutputs(settings);
    outputs.insert(outputs.end(), more.begin(), more.end());
    try {
      CheckOutputs(files, settings, outputs);
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), kPathFileAccess);
      return failure.what();
    }
    return {};
  }

  testing::MemoryFileSystem files;
  Settings settings;
};

TEST_F(OutputCheckTest, OutputsApartFromEveryInputPass) {
  EXPECT_EQ(Check(), "");
  files.files["GEN/BLT5"] = "last night's";
  EXPECT_EQ(Check(), "");
  // The check is to leave no commit behind, with or without an old bulletin in place.
  EXPECT_TRUE(files.commits.empty());
}

TEST_F(OutputCheckTest, AnOutputThatIsAnInputIsRefusedNamingBothSettings) {
  struct Case {
    std::string bull;
    std::string detail;
  };
  const Case cases[] = {
      {"BBS/USERS",
       "Bull (podium.cfg line 20) is the same file as Users (podium.cfg line 14): "
       "BBS/USERS"},
      {"BBS/USERS.INF",
       "Bull (podium.cfg line 20) is the same file as Info (podium.cfg line 22): "
       "BBS/USERS.INF"},
      {"podium.cfg", "Bull (podium.cfg line 20) is the same file as podium.cfg: podium.cfg"},
      {"BBS/PCBOARD.DAT",
       "Bull (podium.cfg line 20) is the same file as DAT (podium.cfg line "
       "21): BBS/PCBOARD.DAT"},
      {"GEN/FOOT.TXT",
       "Bull (podium.cfg line 20) is the same file as Foot (podium.cfg line 16): "
       "GEN/FOOT.TXT"},
      {"GEN/READ.HDR",
       "Bull (podium.cfg line 20) is the same file as ReadHead (podium.cfg line "
       "19): GEN/READ.HDR"},
      // Two outputs in one entry, even before either exists.
      {"podium.2", "podium.2 is the same file as Bull (podium.cfg line 20): podium.2"},
  };
  for (const Case& c : cases) {
    settings.bull = c.bull;
    EXPECT_EQ(Check(), c.detail) << c.bull;
  }
}

TEST_F(OutputCheckTest, MoreOutputsAreHeldToTheSameRulesAsTheFive) {
  const std::vector<NamedOutput> apart = {{"--week bulletin", "GEN/WEEK"},
                                          {"--week bulletin", "GEN/WEEK.0"},
                                          {"--history", "podium.hist"}};
  EXPECT_EQ(Check(apart), "");
  struct Case {
    NamedOutput output;
    std::string detail;
  };
  const Case cases[] = {
      {{"--history", "BBS/USERS"},
       "--history is the same file as Users (podium.cfg line 14): BBS/USERS"},
      {{"--month bulletin", "GEN/BLT5"},
       "--month bulletin is the same file as Bull (podium.cfg line 20): GEN/BLT5"},
      {{"--year bulletin", "podium.3"}, "--year bulletin is the same file as podium.3: podium.3"},
      {{"--history", "GEN/WEEK.0"}, "--history is the same file as --week bulletin: GEN/WEEK.0"},
  };
  for (const Case& c : cases) {
    std::vector<NamedOutput> more = apart;
    more.push_back(c.output);
    EXPECT_EQ(Check(more), c.detail) << c.output.path;
  }
  files.links["podium.hist"] = "BBS/USERS.INF";
  EXPECT_EQ(Check(apart), "--history is the same file as Info (podium.cfg line 22): podium.hist");
}

TEST_F(OutputCheckTest, AnOutputLinkedToAnInputIsRefused) {
  files.links["podium.1"] = "BBS/USERS.INF";
  EXPECT_EQ(Check(), "podium.1 is the same file as Info (podium.cfg line 22): podium.1");
  // The podium.1 link would still clash with Info, so it has to go before the next case is set up.
  files.links.clear();
  files.links["GEN/BLT5"] = "podium.3";  // the combined bulletin through a link to a topic file
  EXPECT_EQ(Check(), "podium.3 is the same file as Bull (podium.cfg line 20): podium.3");
}

TEST_F(OutputCheckTest, AMissingHeaderIsLeftToFailWhereItIsRead) {
  // Bull and Head now name the same path and the check still passes, because the input does not
  // exist. Two outputs clash even when neither exists, as the podium.2 case shows.
  files.files.erase("GEN/UP.HDR");
  settings.bull = "GEN/UP.HDR";
  EXPECT_EQ(Check(), "");
}

TEST_F(OutputCheckTest, AnOutputThatMayNotBeResolvedFailsTheCheck) {
  files.outputRefusals["podium.0"] = "a planted link";
  // The reason is searched for instead of comparing the whole text; a check that passed would give
  // an empty string and fail here.
  EXPECT_NE(Check().find("planted link"), std::string::npos);
}

}  // namespace
}  // namespace podium
