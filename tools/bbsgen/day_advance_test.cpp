#include "day_advance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bbs_writer.h"
#include "bbsdata/little_endian.h"
#include "bbsdata/mbf_double.h"
#include "bbsdata/record_layout.h"
#include "generator_options.h"
#include "platform/posix/testing/test_support.h"
#include "text_files.h"

namespace bbsgen {
namespace {

namespace fs = std::filesystem;
namespace le = podium::little_endian;
using namespace podium::layout;

using TempDir = podium::testing::ScratchDirectory;

std::string Contents(const std::string& path) { return podium::testing::ReadWholeFile(path); }

// 300 USERS records and 340 USERS.INF ones (the last 40 only there), deleted
// users among them.
void WriteSmallBbs(const std::string& dir) {
  GeneratorOptions options;
  options.dir = dir;
  options.users = 300;
  options.info = 340;
  options.tpas = 3;
  options.seed = 7;
  WriteBbs(options);
}

// A view into text, not a copy: the string must outlive the span and stay unchanged.
std::span<const std::uint8_t> Bytes(const std::string& text, std::size_t offset, std::size_t n) {
  return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                       text.size())
      .subspan(offset, n);
}

double Mbf(std::span<const std::uint8_t> record, std::size_t offset) {
  podium::MbfDouble bytes;
  std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(offset), 8, bytes.begin());
  return podium::MbfToDouble(bytes);
}

struct Grown {
  long calls = 0, uploads = 0, downloads = 0;
  double uploadBytes = 0, downloadBytes = 0;
  long read = 0, left = 0;
  // Tell a user with no line at all from one whose line holds only zeros.
  bool users = false, info = false;
};

std::map<long, Grown> ParseIncrements(const std::string& text) {
  std::map<long, Grown> grown;
  std::istringstream lines(text);
  std::string kind;
  long k = 0;
  // Ends when no next kind can be read; a record number that is not a number ends it too, but
  // without reaching the end of the text, which the check after the loop catches.
  while (lines >> kind >> k) {
    Grown& g = grown[k];
    if (kind == "users") {
      EXPECT_FALSE(g.users) << "two users lines for " << k;
      g.users = true;
      lines >> g.calls >> g.uploads >> g.downloads >> g.uploadBytes >> g.downloadBytes;
    } else {
      EXPECT_EQ(kind, "info");
      g.info = true;
      lines >> g.read >> g.left;
    }
  }
  EXPECT_TRUE(lines.eof()) << "a line that is not an increment";
  return grown;
}

TEST(BbsgenDay, IncrementsAreExactlyWhatTheRecordsGrewByAndNothingElseChanges) {
  TempDir dir;
  WriteSmallBbs(dir.path());
  const std::string usersBefore = Contents(dir / kUsersFileName);
  const std::string infoBefore = Contents(dir / kInfoFileName);
  std::ostringstream increments;
  AdvanceOneDay(dir.path(), 99, ParseDay("2027-01-01"), &increments);
  const std::string usersAfter = Contents(dir / kUsersFileName);
  const std::string infoAfter = Contents(dir / kInfoFileName);
  ASSERT_EQ(usersAfter.size(), usersBefore.size());
  ASSERT_EQ(infoAfter.size(), infoBefore.size());
  const std::map<long, Grown> grown = ParseIncrements(increments.str());

  const std::int32_t length = le::LoadI32(Bytes(infoBefore, 0, 16), kRecordLengthOffset);
  const std::size_t infoFirst = kInfoHeaderLength + 3 * kTpaSectionLength;
  // The header and the three TPA sections, 16 + 3 * 34 = 118 bytes, stay as they were.
  EXPECT_EQ(infoAfter.substr(0, infoFirst), infoBefore.substr(0, infoFirst));
  int callers = 0, deleted = 0;
  for (long k = 1; k <= 340; ++k) {
    SCOPED_TRACE("record " + std::to_string(k));
    const auto found = grown.find(k);
    // No line means all zeros, so for users who stayed away the comparisons below demand that
    // nothing grew.
    const Grown g = found == grown.end() ? Grown{} : found->second;
    if (k <= 300) {
      const auto before = Bytes(usersBefore, static_cast<std::size_t>(k - 1) * 400, 400);
      const auto after = Bytes(usersAfter, static_cast<std::size_t>(k - 1) * 400, 400);
      const bool isDeleted = before[kDeleteFlagOffset] == 'Y';
      deleted += isDeleted ? 1 : 0;
      EXPECT_FALSE(isDeleted && (g.users || g.info)) << "a deleted user called";
      // Holds while no caller's count of calls already stands at 65535, where a users line would
      // report 0 calls.
      EXPECT_EQ(g.users, g.calls > 0);
      callers += g.users ? 1 : 0;
      EXPECT_EQ(le::LoadU16(after, kTimesOnOffset) - le::LoadU16(before, kTimesOnOffset), g.calls);
      EXPECT_EQ(le::LoadU16(after, kUploadsOffset) - le::LoadU16(before, kUploadsOffset),
                g.uploads);
      EXPECT_EQ(le::LoadU16(after, kDownloadsOffset) - le::LoadU16(before, kDownloadsOffset),
                g.downloads);
      // Compared exactly: both sides subtract the same two doubles, and the 17 digits in the text
      // bring the reported one back unchanged.
      EXPECT_EQ(Mbf(after, kUploadBytesOffset) - Mbf(before, kUploadBytesOffset), g.uploadBytes);
      EXPECT_EQ(Mbf(after, kDownloadBytesOffset) - Mbf(before, kDownloadBytesOffset),
                g.downloadBytes);
      if (g.users) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&after[kLastDateOnOffset]), 6),
                  "270101");
      }
      // Nothing but the five counters, the date and the time changes.
      for (std::size_t at = 0; at < 400; ++at) {
        // Each range runs from the start of its first field to the end of its last: 5 characters
        // of hh:mm, 2 bytes of a count, 8 bytes of an MBF double.
        const bool counter = (at >= kLastDateOnOffset && at < kLastTimeOnOffset + 5) ||
                             (at >= kTimesOnOffset && at < kDownloadsOffset + 2) ||
                             (at >= kDownloadBytesOffset && at < kUploadBytesOffset + 8);
        if (!counter) {
          ASSERT_EQ(after[at], before[at]) << "byte " << at;
        }
      }
    } else {
      EXPECT_FALSE(g.users);
    }
    const std::size_t at =
        infoFirst + static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(length);
    const auto before = Bytes(infoBefore, at, static_cast<std::size_t>(length));
    const auto after = Bytes(infoAfter, at, static_cast<std::size_t>(length));
    EXPECT_EQ(le::LoadI32(after, kMessagesReadOffset) - le::LoadI32(before, kMessagesReadOffset),
              g.read);
    EXPECT_EQ(le::LoadI32(after, kMessagesLeftOffset) - le::LoadI32(before, kMessagesLeftOffset),
              g.left);
    // Outside the stretch from the messages-read count to the end of the user part, every byte
    // must be the same.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + kMessagesReadOffset, after.begin()));
    EXPECT_TRUE(std::equal(before.begin() + kInfoUserLength, before.end(),
                           after.begin() + kInfoUserLength));
  }
  // Some call, most do not, and the deleted never.
  EXPECT_GT(callers, 10);
  // Habit averages 0.2, so about 60 of the 300 users are due to call; the bounds lie far from that
  // on both sides.
  EXPECT_LT(callers, 200);
  EXPECT_GT(deleted, 0);
  EXPECT_TRUE(std::any_of(grown.begin(), grown.end(),
                          [](const auto& g) { return g.first > 300 && g.second.info; }));
}

TEST(BbsgenDay, SameSeedAndDayGiveTheSameDayAndAnotherDayAnother) {
  TempDir a, b;
  WriteSmallBbs(a.path());
  WriteSmallBbs(b.path());
  std::ostringstream first, second;
  AdvanceOneDay(a.path(), 5, ParseDay("2026-12-31"), &first);
  AdvanceOneDay(b.path(), 5, ParseDay("2026-12-31"), &second);
  EXPECT_EQ(first.str(), second.str());
  EXPECT_EQ(Contents(a / kUsersFileName), Contents(b / kUsersFileName));
  EXPECT_EQ(Contents(a / kInfoFileName), Contents(b / kInfoFileName));
  std::ostringstream next, otherSeed;
  // Both directories hold the same bytes here, so next and otherSeed can differ only through their
  // seeds, 5 and 6; next and first share the seed and differ in the day.
  AdvanceOneDay(a.path(), 5, ParseDay("2027-01-01"), &next);
  AdvanceOneDay(b.path(), 6, ParseDay("2027-01-01"), &otherSeed);
  EXPECT_NE(next.str(), first.str());
  EXPECT_NE(next.str(), otherSeed.str());
}

// A BBS of 12 users, from seed 3, on a day when its users' habits make only
// a few call: a minimum of callers adds callers, the ones who call anyway do
// the same as without it, and a minimum above the users who may call makes
// every one of them call, the deleted never.
TEST(BbsgenDay, AMinimumOfCallersAddsCallersAndChangesNoneWhoCallAnyway) {
  const auto advance = [](long minCallers, std::string& lines, std::vector<bool>& deleted) {
    TempDir dir;
    GeneratorOptions options;
    options.dir = dir.path();
    options.users = 12;
    options.seed = 3;
    WriteBbs(options);
    const std::string users = Contents(dir / kUsersFileName);
    deleted.clear();
    for (std::size_t at = 0; at < users.size(); at += kUsersRecordLength) {
      deleted.push_back(users[at + kDeleteFlagOffset] == 'Y');
    }
    std::ostringstream increments;
    AdvanceOneDay(dir.path(), 4, ParseDay("2027-01-04"), &increments, minCallers);
    lines = increments.str();
  };
  std::string none, some, all;
  std::vector<bool> deleted;
  advance(0, none, deleted);
  const std::map<long, Grown> anyway = ParseIncrements(none);
  const long mayCall = static_cast<long>(std::count(deleted.begin(), deleted.end(), false));
  ASSERT_LT(static_cast<long>(anyway.size()), 4) << "pick a day when fewer call";
  ASSERT_GT(mayCall, 6) << "too many deleted users";
  std::string unchanged;
  advance(0, unchanged, deleted);
  EXPECT_EQ(unchanged, none);

  advance(6, some, deleted);
  const std::map<long, Grown> withSix = ParseIncrements(some);
  EXPECT_EQ(withSix.size(), 6u);
  std::istringstream lines(none);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(some.find(line + "\n"), std::string::npos) << "changed: " << line;
  }
  advance(100, all, deleted);
  const std::map<long, Grown> withAll = ParseIncrements(all);
  EXPECT_EQ(static_cast<long>(withAll.size()), mayCall);
  for (const auto& [k, g] : withAll) {
    EXPECT_FALSE(deleted[static_cast<std::size_t>(k - 1)]) << "deleted user " << k << " called";
    EXPECT_GT(g.calls, 0);
    EXPECT_TRUE(g.users && g.info);
  }
  EXPECT_THROW(ParseGeneratorOptions({"--min-callers", "3"}), std::invalid_argument);
  EXPECT_EQ(ParseGeneratorOptions({"--advance-day", "2027-01-04", "--min-callers", "3"}).minCallers,
            3);
}

TEST(BbsgenDay, CountersStopAtTheirLargestValue) {
  TempDir dir;
  WriteSmallBbs(dir.path());
  // Every user at the top of every count.
  std::string users = Contents(dir / kUsersFileName);
  std::string info = Contents(dir / kInfoFileName);
  const std::int32_t length = le::LoadI32(Bytes(info, 0, 16), kRecordLengthOffset);
  for (std::size_t k = 0; k < 300; ++k) {
    for (std::size_t offset : {kTimesOnOffset, kUploadsOffset, kDownloadsOffset}) {
      // Both bytes at 0xff make 65535, the top of an unsigned 16-bit count.
      users[k * 400 + offset] = users[k * 400 + offset + 1] = '\xff';
    }
  }
  for (std::size_t k = 0; k < 340; ++k) {
    const std::size_t at =
        kInfoHeaderLength + 3 * kTpaSectionLength + k * static_cast<std::size_t>(length);
    // Little-endian 0x7fffffff, or 2,147,483,647. Only the messages read are raised; messages left
    // can still grow and are not part of the sum below.
    info.replace(at + kMessagesReadOffset, 4, "\xff\xff\xff\x7f");
  }
  // The unnamed stream is destroyed at the end of the statement, which closes the file before
  // AdvanceOneDay opens it.
  std::ofstream(dir / kUsersFileName, std::ios::binary) << users;
  std::ofstream(dir / kInfoFileName, std::ios::binary) << info;
  std::ostringstream increments;
  AdvanceOneDay(dir.path(), 1, ParseDay("2027-01-02"), &increments);
  const std::map<long, Grown> grown = ParseIncrements(increments.str());
  EXPECT_GT(grown.size(), 10u);  // they called, and downloaded bytes, all the same
  for (const auto& [k, g] : grown) {
    // Growth is never negative, so a sum of 0 means that each of the four is 0.
    EXPECT_EQ(g.calls + g.uploads + g.downloads + g.read, 0) << "record " << k;
  }
  EXPECT_EQ(Contents(dir / kUsersFileName).substr(kTimesOnOffset, 2), "\xff\xff");
}

TEST(BbsgenDay, OptionsAskForADateAndMissingFilesAreNamed) {
  const GeneratorOptions options = ParseGeneratorOptions(
      {"--dir", "x", "--advance-day", "2024-02-29", "--increments", "-", "--seed", "3"});
  EXPECT_EQ(options.advanceDay, "2024-02-29");
  EXPECT_EQ(options.increments, "-");
  // No leap year, no month 13, a month of one digit, no dashes, one character too many.
  for (const char* bad : {"2023-02-29", "2024-13-01", "2024-1-01", "20240101", "2024-01-01x"}) {
    EXPECT_THROW(ParseGeneratorOptions({"--advance-day", bad}), std::invalid_argument) << bad;
  }
  EXPECT_THROW(ParseGeneratorOptions({"--increments", "-"}), std::invalid_argument);
  TempDir empty;
  // Caught by hand and not by EXPECT_THROW, because the message has to name the missing file.
  try {
    AdvanceOneDay(empty.path(), 1, ParseDay("2027-01-01"), nullptr);
    ADD_FAILURE() << "advanced a BBS that is not there";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(kUsersFileName), std::string::npos);
  }
  // Trying to open the missing file must not have created it.
  EXPECT_FALSE(fs::exists(empty / kUsersFileName));
}

}  // namespace
}  // namespace bbsgen
