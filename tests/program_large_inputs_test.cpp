// The real podium program on BBS files that are large or odd but valid: a users
// file of 5 GiB, names of NUL bytes and of code page 437 bytes, counters at the
// ends of their 16-bit range, byte totals at the smallest and largest exponents
// an MBF double has. Each run must go to its normal end, and its bulletins must
// hold exactly the rows those values give, names copied byte for byte.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bbsdata/little_endian.h"
#include "bbsdata/record_layout.h"
#include "bbsdata/testing/record_encoding.h"
#include "run/testing/run_test_bbs.h"
#include "support/batch_run.h"
#include "support/bbs_directory.h"

namespace podium {
namespace {

namespace fs = std::filesystem;
using testing::BatchRun;
using testing::BbsDirectory;
using testing::BbsOptions;
using testing::FileStates;
using testing::HasControlBytes;
using testing::kBulletins;
using testing::RunInBatch;

// MBF doubles, byte 0 first.
std::string Mbf(std::initializer_list<unsigned char> bytes) {
  return std::string(bytes.begin(), bytes.end());
}
const std::string kMbfZero(8, '\0');

// The fields of a USERS record that podium reads; every other byte as in a
// fresh record (blanks up to the security level, zeros after it).
struct UsersFields {
  std::string name{};  // blank-padded to 25
  std::string city{};  // blank-padded to 24
  std::string lastDateOn = "261222";
  std::string lastTimeOn = "18:15";
  std::uint8_t securityLevel = 10;  // below podium.cfg's SLtoEXC of 100
  std::uint16_t timesOn = 0;
  std::uint16_t uploads = 0;
  std::uint16_t downloads = 0;
  std::string downloadBytes = kMbfZero;
  std::string uploadBytes = kMbfZero;
};

std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text.substr(0, width)
                              : text + std::string(width - text.size(), ' ');
}

std::string UsersRecord(const UsersFields& fields) {
  using namespace layout;
  std::string record(kUsersRecordLength, '\0');
  record.replace(0, kSecurityLevelOffset, kSecurityLevelOffset, ' ');
  const std::span<std::uint8_t> bytes = testing::BytesOf(record);
  testing::StoreTextField(bytes, kNameOffset, testing::FieldText<kNameWidth>(fields.name));
  testing::StoreTextField(bytes, kCityOffset, testing::FieldText<kCityWidth>(fields.city));
  record.replace(kLastDateOnOffset, kLastDateOnWidth, fields.lastDateOn);
  record.replace(kLastTimeOnOffset, kLastTimeOnWidth, fields.lastTimeOn);
  record[kSecurityLevelOffset] = static_cast<char>(fields.securityLevel);
  little_endian::StoreU16(bytes, kTimesOnOffset, fields.timesOn);
  little_endian::StoreU16(bytes, kUploadsOffset, fields.uploads);
  little_endian::StoreU16(bytes, kDownloadsOffset, fields.downloads);
  record.replace(kDownloadBytesOffset, kMbfWidth, fields.downloadBytes);
  record.replace(kUploadBytesOffset, kMbfWidth, fields.uploadBytes);
  record[kDeleteFlagOffset] = ' ';
  return record;
}

// The rows, each ended with CR LF.
std::string Rows(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) {
    text += row + "\r\n";
  }
  return text;
}

// Rows of a two-column table whose places `first` to 10 are empty on both sides.
std::string EmptyRows(int first) {
  std::string rows;
  for (int place = first; place <= 10; ++place) {
    rows += std::string("(") + (place < 10 ? " " : "") + std::to_string(place) +
            ")              0  (Slot Empty)                   0  (Slot Empty)             \r\n";
  }
  return rows;
}

// The run's bulletins replaced every previous one, and every other file of the
// BBS came through unchanged, with no file more or less.
void ExpectOnlyBulletinsWritten(const std::vector<std::string>& entriesBefore, FileStates before,
                                const BbsDirectory& bbs) {
  FileStates after = bbs.AllStates();
  for (const std::string& name : kBulletins) {
    EXPECT_TRUE(after.contains(name)) << name << " not written";
    before.erase(name);
    after.erase(name);
  }
  ExpectUnchanged(before, after);
  std::vector<std::string> expected = entriesBefore;
  for (const std::string& name : kBulletins) {
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
      expected.push_back(name);
    }
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(bbs.AllEntries(), expected);
}

// The combined bulletin holds each topic bulletin's rows as they are.
void ExpectTablesInTheCombinedBulletin(const BbsDirectory& bbs) {
  const std::string combined = bbs.Read(kBulletins.front());
  for (std::size_t k = 1; k < kBulletins.size(); ++k) {
    EXPECT_NE(combined.find(bbs.Read(kBulletins[k])), std::string::npos) << kBulletins[k];
  }
}

// 5 GiB of 400-byte records is 13,421,772.8 records. Two real users lie where a
// 32-bit offset would wrap: the first record that starts past 4 GiB and the
// last whole record. Every other record but the SysOp's first one is a hole of
// zeros, a user with nothing to rank.
TEST(ProgramLargeInputs, SparseUsersFileOfFiveGibRunsToTheEndAndReadsPastFourGib) {
  constexpr std::uint64_t kLength = std::uint64_t{5} << 30;
  constexpr std::uint64_t kPastFourGib = (std::uint64_t{1} << 32) / 400 + 2;  // 10,737,420
  constexpr std::uint64_t kLastWhole = kLength / 400;                         // 13,421,772
  static_assert((kPastFourGib - 1) * 400 >= std::uint64_t{1} << 32);
  static_assert((kPastFourGib - 2) * 400 < std::uint64_t{1} << 32);

  BbsOptions options;
  options.users = 1;        // the SysOp, kept out of every table
  options.infoRecords = 0;  // so the users pass ranks only the two far users
  const BbsDirectory bbs(options);
  const fs::path users = bbs.path() / "USERS";
  {
    std::fstream out(users, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>((kPastFourGib - 1) * 400));
    out << UsersRecord({.name = "BEYOND FOUR GIB",
                        .city = "PAST 2^32",
                        .timesOn = 65535,
                        .uploads = 40000,
                        .downloads = 32768,
                        .downloadBytes = Mbf({0x00, 0x00, 0x00, 0x00, 0x00, 0x24, 0x74, 0x94}),
                        .uploadBytes = Mbf({0x00, 0x00, 0x00, 0xA0, 0xA2, 0x79, 0x6B, 0x9B})});
    out.seekp(static_cast<std::streamoff>((kLastWhole - 1) * 400));
    out << UsersRecord({.name = "AT THE END",
                        .city = "LAST WHOLE RECORD",
                        .lastDateOn = "991231",
                        .lastTimeOn = "23:59",
                        .timesOn = 32767,
                        .uploads = 32767,
                        .downloads = 1,
                        .downloadBytes = Mbf({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x84}),
                        .uploadBytes = Mbf({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81})});
    ASSERT_TRUE(out.good());
  }
  fs::resize_file(users, kLength);
  struct stat status {};
  ASSERT_EQ(::stat(users.c_str(), &status), 0);
  if (static_cast<std::uint64_t>(status.st_blocks) * 512 > (std::uint64_t{64} << 20)) {
    GTEST_SKIP() << "the temporary directory's file system keeps no sparse files";
  }
  const std::vector<std::string> entriesBefore = bbs.AllEntries();
  const FileStates before = bbs.AllStates();

  const BatchRun run = RunInBatch(bbs, "yes");

  ASSERT_EQ(run.status, 0) << run.log.substr(run.log.size() -
                                             std::min<std::size_t>(3000, run.log.size()));
  EXPECT_FALSE(HasControlBytes(run.log));
  // The single-precision count cannot keep the .8: it is 13,421,773, so the pass
  // ends on the partial record, whose missing bytes read as zero. Record numbers
  // are singles too, shown in 7 digits.
  EXPECT_NE(run.log.find("Searching Record:  1.342177E+07  Records Remaining:  0 "),
            std::string::npos);

  const std::string beyond = Padded("Beyond Four gib", 25);
  const std::string atEnd = Padded("At The end", 25);
  EXPECT_EQ(bbs.Read("podium.1"), Rows({
                                      "( 1)    123,456,789  " + beyond + " 40,000  Beyond Four gib",
                                      "( 2)              1  " + atEnd + " 32,767  At The end",
                                  }) + EmptyRows(3));
  EXPECT_EQ(bbs.Read("podium.2"), Rows({
                                      "( 1)      1,000,000  " + beyond + " 32,768  Beyond Four gib",
                                      "( 2)             10  " + atEnd + "      1  At The end",
                                  }) + EmptyRows(3));
  EXPECT_EQ(bbs.Read("podium.3"), Rows({
                                      "( 1)         65,535  " + beyond + "     18:15 On 12/22/26",
                                      "( 2)         32,767  " + atEnd + "     23:59 On 12/31/99",
                                  }));
  ExpectTablesInTheCombinedBulletin(bbs);
  ExpectOnlyBulletinsWritten(entriesBefore, before, bbs);
}

// Names of 25 NUL bytes and of code page 437 bytes go into the bulletins byte
// for byte: ProperCaseName changes only A to Z, and only blanks are trailing
// blanks. The counters stand at 32768 (0x8000, read as unsigned) and 32767, and
// the message counts at the ends of their 32-bit range. The byte totals take the
// MBF exponents 255 (2^126, and 2^127 from the largest mantissa, too wide for
// any picture) and 1 (2^-128: an entry, though its picture rounds it to 0);
// negative ones never reach a place. USERS.INF has 12 TPA sections and records
// of the 457 bytes that just hold them.
TEST(ProgramLargeInputs, OddNamesAndExtremeValuesReachTheBulletinsExactly) {
  const std::string nul(25, '\0');
  const std::string cp437 = std::string("M\x9A") + "LLER \x80\xE1\xB0\xDB\xFE\xFF";  // as stored
  const std::string cp437Shown = std::string("M\x9A") + "ller \x80\xE1\xB0\xDB\xFE\xFF";

  BbsOptions options;
  options.users = 1;
  const BbsDirectory bbs(options);
  bbs.Write("USERS", UsersRecord({.name = "SAM SYSOP"}) +
                         UsersRecord({.name = nul,
                                      .city = std::string(24, '\0'),
                                      .timesOn = 0x8000,
                                      .uploads = 0x8000,
                                      .downloads = 0x8000,
                                      .downloadBytes = Mbf({0, 0, 0, 0, 0, 0, 0x00, 0x01}),
                                      .uploadBytes = Mbf({0, 0, 0, 0, 0, 0, 0x00, 0xFF})}) +
                         UsersRecord({.name = cp437,
                                      .city = "\x81\x82",
                                      .timesOn = 0x7FFF,
                                      .uploads = 0x7FFF,
                                      .downloads = 0x7FFF,
                                      .downloadBytes = Mbf({0, 0, 0, 0, 0, 0, 0x80, 0x01}),
                                      .uploadBytes =
                                          Mbf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF})}) +
                         UsersRecord({.name = "NEGATIVE HUGE",
                                      .timesOn = 1,
                                      .uploads = 1,
                                      .downloads = 1,
                                      .downloadBytes = Mbf({0, 0, 0, 0, 0, 0, 0x80, 0xFF}),
                                      .uploadBytes = Mbf({0, 0, 0, 0, 0, 0, 0x80, 0xFF})}));
  bbs.Write("USERS.INF", testing::InfoFile({{"SAM SYSOP", 5, 5},
                                            {nul, 7, 3},
                                            {cp437, 2, 9},
                                            {"MAX COUNTS", 2147483647, -2147483647 - 1}},
                                           12, 457));
  const std::vector<std::string> entriesBefore = bbs.AllEntries();
  const FileStates before = bbs.AllStates();

  const BatchRun run = RunInBatch(bbs, "yes");

  ASSERT_EQ(run.status, 0) << run.log;
  // The NUL bytes reach the log as something printable, not as themselves.
  EXPECT_FALSE(HasControlBytes(run.log));

  const std::string cp437Padded = Padded(cp437Shown, 25);
  const std::string slotEmpty = "  (Slot Empty)             ";
  // 2,147,483,647 is the single 2^31, whose number text 2.147484E+09 reads back
  // as 2,147,484,000.
  EXPECT_EQ(bbs.Read("podium.0"),
            Rows({
                "( 1)  2,147,484,000  " + Padded("Max Counts", 25) + "      9  " + cp437Shown,
                "( 2)              7  " + nul + "      3  " + nul,
                "( 3)              2  " + cp437Padded + "      0" + slotEmpty,
            }) + EmptyRows(4));
  // 2^127 and 2^126 as doubles' number texts, 1.701411834604692D+38 and
  // 8.507059173023462D+37, laid out in the exponent form of a 15-position picture:
  // a sign position and 14 digits.
  EXPECT_EQ(bbs.Read("podium.1"),
            Rows({
                "( 1)% 17014118346047D+25  " + cp437Padded + " 32,768  " + nul,
                "( 2)% 85070591730235D+24  " + nul + " 32,767  " + cp437Shown,
                "( 3)              0" + slotEmpty + "      1  Negative Huge",
            }) + EmptyRows(4));
  EXPECT_EQ(bbs.Read("podium.2"), Rows({
                                      "( 1)              0  " + nul + " 32,768  " + nul,
                                      "( 2)              0" + slotEmpty + " 32,767  " + cp437Shown,
                                      "( 3)              0" + slotEmpty + "      1  Negative Huge",
                                  }) + EmptyRows(4));
  EXPECT_EQ(bbs.Read("podium.3"),
            Rows({
                "( 1)         32,768  " + nul + "     18:15 On 12/22/26",
                "( 2)         32,767  " + cp437Padded + "     18:15 On 12/22/26",
                "( 3)              1  " + Padded("Negative Huge", 25) + "     18:15 On 12/22/26",
            }));
  ExpectTablesInTheCombinedBulletin(bbs);
  ExpectOnlyBulletinsWritten(entriesBefore, before, bbs);
}

}  // namespace
}  // namespace podium
