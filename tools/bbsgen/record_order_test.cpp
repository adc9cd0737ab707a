#include "record_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bbs_writer.h"
#include "bbsdata/little_endian.h"
#include "bbsdata/record_layout.h"
#include "generator_options.h"
#include "platform/posix/testing/test_support.h"

namespace bbsgen {
namespace {

namespace le = podium::little_endian;
using namespace podium::layout;

struct Files {
  std::string users;
  std::string info;
  std::size_t infoFirst;
  std::size_t infoLength;

  std::string User(std::size_t k) const {
    return users.substr(k * kUsersRecordLength, kUsersRecordLength);
  }
  std::string Info(std::size_t k) const {
    return info.substr(infoFirst + k * infoLength, infoLength);
  }
  std::size_t UserCount() const { return users.size() / kUsersRecordLength; }
  std::size_t InfoCount() const { return (info.size() - infoFirst) / infoLength; }
};

Files Read(const std::string& dir) {
  Files f{podium::testing::ReadWholeFile(dir + "/USERS"),
          podium::testing::ReadWholeFile(dir + "/USERS.INF"), 0, 0};
  const auto header = std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(f.info.data()), kInfoHeaderLength);
  f.infoFirst = kInfoHeaderLength +
                kTpaSectionLength * static_cast<std::size_t>(le::LoadI16(header, kTpaCountOffset));
  f.infoLength = static_cast<std::size_t>(le::LoadI32(header, kRecordLengthOffset));
  return f;
}

// 300 USERS records and 340 USERS.INF ones, deleted users among them.
Files WriteSmallBbs(const std::string& dir) {
  GeneratorOptions options;
  options.dir = dir;
  options.users = 300;
  options.info = 340;
  options.seed = 7;
  WriteBbs(options);
  return Read(dir);
}

TEST(BbsgenRearrange, APackDropsTheDeletedRecordsOfBothFilesAndKeepsTheOrder) {
  podium::testing::ScratchDirectory dir;
  const Files before = WriteSmallBbs(dir.path());
  std::vector<std::size_t> kept;
  for (std::size_t k = 0; k < before.UserCount(); ++k) {
    if (before.User(k)[kDeleteFlagOffset] != 'Y') kept.push_back(k);
  }
  ASSERT_LT(kept.size(), before.UserCount());  // the generator marks some deleted
  RearrangeBbs(dir.path(), Rearrangement::kPack);
  const Files after = Read(dir.path());
  ASSERT_EQ(after.UserCount(), kept.size());
  ASSERT_EQ(after.InfoCount(), kept.size() + 40);  // the info-only records stay
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(after.User(i), before.User(kept[i])) << i;
    EXPECT_EQ(after.Info(i), before.Info(kept[i])) << i;
  }
  EXPECT_EQ(after.Info(kept.size()), before.Info(300));
  EXPECT_EQ(after.info.substr(0, after.infoFirst), before.info.substr(0, before.infoFirst));
}

TEST(BbsgenRearrange, AReverseTurnsBothFilesRoundAndTwiceGivesThemBack) {
  podium::testing::ScratchDirectory dir;
  const Files before = WriteSmallBbs(dir.path());
  RearrangeBbs(dir.path(), Rearrangement::kReverse);
  const Files after = Read(dir.path());
  ASSERT_EQ(after.users.size(), before.users.size());
  ASSERT_EQ(after.info.size(), before.info.size());
  EXPECT_EQ(after.User(0), before.User(299));
  EXPECT_EQ(after.User(299), before.User(0));
  EXPECT_EQ(after.Info(0), before.Info(339));
  RearrangeBbs(dir.path(), Rearrangement::kReverse);
  const Files again = Read(dir.path());
  EXPECT_EQ(again.users, before.users);
  EXPECT_EQ(again.info, before.info);
}

}  // namespace
}  // namespace bbsgen
