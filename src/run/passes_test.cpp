#include "run/passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/testing/doubles.h"
#include "run/rising_values.h"
#include "run/run_sequence.h"
#include "run/run_test_bbs.h"

namespace podium {
namespace {

using testing::TestConfig;
using testing::TestInfoUser;
using testing::TestPlatform;
using testing::TestUser;

// The five bulletins of a whole run over `users` and `info`.
std::map<std::string, std::string> Bulletins(const std::vector<TestUser>& users,
                                             const std::vector<TestInfoUser>& info,
                                             const TestConfig& config) {
  TestPlatform platform;
  platform.clock.Set(23, 30, 0);
  testing::InstallBbs(platform.files, config, users, info);
  Environment env = platform.environment();
  EXPECT_EQ(podium::Run(env), 0);
  std::map<std::string, std::string> bulletins;
  for (const char* name : {"BULLETIN", "podium.0", "podium.1", "podium.2", "podium.3"}) {
    bulletins[name] = platform.files.files.at(name);
  }
  return bulletins;
}

// A file whose values rise with the record number hands the rest of each
// pass's ranking to threads of their own once its first records have shown
// it; with every value distinct the places are the same in any order, so the
// same records in falling order, ranked on the pass's thread alone, must give
// the same bulletins. Some users are excluded, deleted or barred from the
// download tables, and some counters stand still, on both sides of the record
// at which the ranking moves. (On a machine of fewer than four cores nothing
// moves, and both sides are ranked on the pass's thread.)
TEST(PassesTest, RisingInputRankedOnThreadsOfItsOwnGivesWhatOneThreadGives) {
  constexpr int kUsers = RisingValues<5>::kRecords * 2 + 500;
  TestConfig config;
  config.topCount = "25";
  config.excluded[0] = "USER 33267";
  std::vector<TestUser> users;
  std::vector<TestInfoUser> info;
  for (int n = 1; n <= kUsers; ++n) {
    TestUser user;
    user.name = "USER " + std::to_string(n);
    user.timesOn = n;
    user.uploads = n;
    user.downloads = n;
    user.uploadBytes = n * 1000.0;
    user.downloadBytes = n * 250.5;
    user.securityLevel = n % 17 == 0 ? 120 : 10;
    user.deleteFlag = n % 23 == 0 ? 'Y' : 'N';
    users.push_back(user);
    info.push_back({user.name, n * 3, n});
  }
  // Uploads and messages left peak just past the record at which each pass's
  // ranking moves (the one after the first kRecords ranked ones), so that
  // their places span it.
  const auto peakPast = [&](auto ranked) {
    long count = 0;
    for (int n = 1; n <= kUsers; ++n) {
      if (ranked(n) && ++count == RisingValues<5>::kRecords) {
        return n + 1 + 10;
      }
    }
    return kUsers;
  };
  const int usersPeak = peakPast([&](int n) { return users[n - 1].deleteFlag != 'Y'; });
  const int infoPeak = peakPast([](int) { return true; });
  for (int n = usersPeak + 1; n <= kUsers; ++n) {
    users[n - 1].uploads = n % 7;
  }
  for (int n = infoPeak + 1; n <= kUsers; ++n) {
    info[n - 1].messagesLeft = n % 5;
  }
  const std::map<std::string, std::string> rising = Bulletins(users, info, config);
  std::reverse(users.begin(), users.end());
  std::reverse(info.begin(), info.end());
  const std::map<std::string, std::string> falling = Bulletins(users, info, config);
  for (const auto& [name, text] : rising) {
    EXPECT_EQ(text, falling.at(name)) << name;
  }
  // The places hold the last records, the excluded one left out.
  const std::string& combined = rising.at("BULLETIN");
  EXPECT_NE(combined.find("User 33268"), std::string::npos) << combined;
  EXPECT_EQ(combined.find("User 33267"), std::string::npos) << combined;
}

TEST(PassesTest, RisingValuesTellsRisingInputFromOtherOrders) {
  struct Case {
    const char* what;
    double (*first)(long n);
    double (*second)(long n);
    bool rising;
  };
  const Case cases[] = {
      {"both rise", [](long n) { return double(n); }, [](long n) { return double(n); }, true},
      {"one rises, one stands still", [](long n) { return double(n); },
       [](long) { return 5.0; }, true},
      {"both fall", [](long n) { return double(-n); }, [](long n) { return double(-n); }, false},
      {"a saw tooth", [](long n) { return double(n % 100); }, [](long) { return 1.0; }, false},
      {"scattered", [](long n) { return double((n * 7919) % 10007); },
       [](long n) { return double((n * 104729) % 7); }, false},
      {"rising in every second record only", [](long n) { return n % 2 ? double(n) : 0.0; },
       [](long) { return 0.0; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RisingValues<2> values;
    for (long n = 1; values.Looking(); ++n) {
      EXPECT_FALSE(values.Rose());  // not before it has looked at them all
      values.Note({c.first(n), c.second(n)});
    }
    EXPECT_EQ(values.Rose(), c.rising);
  }
}

}  // namespace
}  // namespace podium
