#include "bbsdata/users_file_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>

#include "bbsdata/little_endian.h"
#include "bbsdata/record_layout.h"
#include "bbsdata/testing/reader_test_support.h"
#include "bbsdata/testing/record_encoding.h"
#include "platform/run_failure.h"
#include "platform/testing/doubles.h"

namespace podium {
namespace {

using namespace layout;
using testing::FailureCodeOf;

// A 400-byte record with the fields this program reads set, everything else
// filled with a byte the decoder must ignore.
struct RecordBuilder {
  std::string bytes = std::string(kUsersRecordLength, '\xEE');

  // Cuts or pads the text to `width` before replacing as many bytes, so the record stays 400 bytes
  // long and later fields keep their offsets: "BERLIN" in the 24-byte city becomes 6 letters and
  // 18 blanks.
  RecordBuilder& Text(std::size_t offset, std::size_t width, std::string text) {
    text.resize(width, ' ');
    bytes.replace(offset, width, text);
    return *this;
  }
  // The index is not checked, so `offset` must be below 400.
  RecordBuilder& Byte(std::size_t offset, std::uint8_t value) {
    bytes[offset] = static_cast<char>(value);
    return *this;
  }
  RecordBuilder& U16(std::size_t offset, std::uint16_t value) {
    little_endian::StoreU16(testing::BytesOf(bytes), offset, value);
    return *this;
  }
  RecordBuilder& Mbf(std::size_t offset, double value) {
    testing::StoreMbfField(testing::BytesOf(bytes), offset, value);
    return *this;
  }
};

// The fields not set here keep the 0xEE filler, delete flag and byte totals included, so tests
// built on this should look only at name, city and timesOn. The string is copied out before the
// temporary builder goes.
std::string Record(const std::string& name, std::uint16_t timesOn) {
  return RecordBuilder{}
      .Text(kNameOffset, kNameWidth, name)
      .Text(kCityOffset, kCityWidth, "BERLIN")
      .U16(kTimesOnOffset, timesOn)
      .bytes;
}

class UsersFileReaderTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so files and planned failures do not carry
  // over.
  testing::MemoryFileSystem files;
};

// The values are picked to expose a wrong decode: 200, 65535 and 32768 turn negative if read as
// signed, 258 is 0x0102 and would read as 513 with its bytes swapped, and -1.5 needs both sign and
// fraction. The 0x81 bytes show that text is not converted.
TEST_F(UsersFileReaderTest, DecodesEveryFieldAtItsOffset) {
  files.files["USERS"] = RecordBuilder{}
                             .Text(kNameOffset, kNameWidth, "J\x81RGEN M\x81LLER")
                             .Text(kCityOffset, kCityWidth, "M\x81NCHEN")
                             .Text(kLastDateOnOffset, kLastDateOnWidth, "961130")
                             .Text(kLastTimeOnOffset, kLastTimeOnWidth, "23:59")
                             .Byte(kSecurityLevelOffset, 200)
                             .U16(kTimesOnOffset, 65535)
                             .U16(kUploadsOffset, 32768)
                             .U16(kDownloadsOffset, 258)
                             .Mbf(kDownloadBytesOffset, 1'000'000)
                             .Mbf(kUploadBytesOffset, -1.5)
                             .Byte(kDeleteFlagOffset, 'Y')
                             .bytes;
  UsersFileReader reader(files, "USERS");
  ASSERT_EQ(reader.recordCount(), 1.0);
  const UserRecord user = reader.Read(1);
  // 13 bytes of name and 12 blanks make the stored 25; the city is 7 and 17, making 24.
  EXPECT_EQ(user.nameText(), "J\x81RGEN M\x81LLER" + std::string(12, ' '));
  EXPECT_EQ(user.cityText(), "M\x81NCHEN" + std::string(17, ' '));
  EXPECT_EQ(std::string(user.lastDateOn.data(), 6), "961130");
  EXPECT_EQ(std::string(user.lastTimeOn.data(), 5), "23:59");
  EXPECT_EQ(user.securityLevel, 200);
  EXPECT_EQ(user.timesOn, 65535);  // unsigned counters: the busiest callers stay ranked
  EXPECT_EQ(user.uploads, 32768);
  EXPECT_EQ(user.downloads, 258);
  EXPECT_EQ(user.downloadBytes, 1'000'000.0);
  EXPECT_EQ(user.uploadBytes, -1.5);
  EXPECT_EQ(user.deleteFlag, 'Y');

  // The name and counters alone, as a reader of the record's bytes takes them.
  const UsersFileReader::Bytes bytes = reader.RecordBytes(1);
  // `bytes` points into the reader's window and lasts only until its next read, so no read may
  // come between here and DecodeCounters. `user` is a copy and is not affected.
  EXPECT_EQ(std::string(UsersFileReader::StoredNameOf(bytes), kNameWidth), user.nameText());
  const UserCounters counters = UsersFileReader::DecodeCounters(bytes);
  EXPECT_EQ(counters.timesOn, 65535);
  EXPECT_EQ(counters.uploads, 32768);
  EXPECT_EQ(counters.downloads, 258);
  EXPECT_EQ(counters.downloadBytes, 1'000'000.0);
  EXPECT_EQ(counters.uploadBytes, -1.5);
}

// 400 + 400 + 200 bytes give 1,000 / 400 = 2.5, so the loop stops at n = 3 and the 200 stray bytes
// are not decoded.
TEST_F(UsersFileReaderTest, CountKeepsTheFractionAndThePartialRecordIsNeverReached) {
  files.files["USERS"] = Record("FIRST", 1) + Record("SECOND", 2) + std::string(200, 'x');
  UsersFileReader reader(files, "USERS");
  EXPECT_EQ(reader.recordCount(), 2.5);
  std::vector<std::string> names;
  std::vector<double> remaining;
  for (long n = 1; n <= reader.recordCount(); ++n) {
    // The view points into a temporary record that dies with this statement, so the name must be
    // copied into a string here.
    names.emplace_back(reader.Read(n).nameText());
    remaining.push_back(reader.recordCount() - static_cast<double>(n));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"FIRST" + std::string(20, ' '),
                                             "SECOND" + std::string(19, ' ')}));
  EXPECT_EQ(remaining, (std::vector<double>{1.5, 0.5}));
}

// Even 399 bytes give 0.9975, which single precision does not round up to 1, so a pass starting at
// n = 1 reads nothing. An empty file opens normally and counts 0.
TEST_F(UsersFileReaderTest, FilesShorterThanOneRecordCountBelowOne) {
  for (const std::size_t length : {0u, 1u, 399u}) {
    files.files["USERS"] = std::string(length, 'A');
    UsersFileReader reader(files, "USERS");
    EXPECT_LT(reader.recordCount(), 1.0) << length;
    EXPECT_EQ(reader.recordCount(), static_cast<float>(length / 400.0)) << length;
  }
}

TEST_F(UsersFileReaderTest, MissingFileIsFileNotFoundAndNothingIsCreated) {
  EXPECT_EQ(FailureCodeOf([&] { UsersFileReader(files, "USERS"); }), kFileNotFound);
  EXPECT_FALSE(files.files.contains("USERS"));
  // The failed attempt is logged as well: exactly one open, for reading, shows that the reader did
  // not try again in another mode.
  ASSERT_EQ(files.opens.size(), 1u);
  EXPECT_EQ(files.opens[0].kind, testing::MemoryFileSystem::OpenCall::kRead);
}

TEST_F(UsersFileReaderTest, OpenFailuresOfTheFileSystemPassThrough) {
  files.files["USERS"] = Record("A", 1);
  // The file exists, so the code can only come from the planned failure and not from a missing
  // file.
  files.FailOpen("USERS", kPermissionDenied);
  EXPECT_EQ(FailureCodeOf([&] { UsersFileReader(files, "USERS"); }), kPermissionDenied);
  EXPECT_EQ(FailureCodeOf([&] { UsersFileReader(files, ""); }), kBadFileName);
}

TEST(UsersFileReaderBuffering, AscendingReadsCostOneReadPerBufferAndAnyOrderReadsTheSame) {
  testing::CountingFileSystem files;
  constexpr long kRecords = 1000;  // 400,000 bytes: several buffer-fulls
  std::string file;
  for (long n = 1; n <= kRecords; ++n) {
    // timesOn carries the record's own number, so a read from the wrong offset shows up as a wrong
    // count.
    file += Record("USER " + std::to_string(n), static_cast<std::uint16_t>(n));
  }
  files.memory.files["USERS"] = file;

  UsersFileReader ascending(files, "USERS");
  for (long n = 1; n <= ascending.recordCount(); ++n) {
    ASSERT_EQ(ascending.Read(n).timesOn, n);
  }
  // Rounded up: 400,000 / 131,072 is a little over 3, giving 4. A refill starts at the record that
  // did not fit, so consecutive windows overlap by part of a record; the extra 1 in the limit
  // leaves room for that.
  const auto windows =
      (file.size() + ReadWindow::kDefaultCapacity - 1) / ReadWindow::kDefaultCapacity;
  // Checked before the shuffled reader is made, because its reads go to the same counter.
  EXPECT_LE(files.reads, static_cast<int>(windows) + 1);

  std::vector<long> order(kRecords);
  std::iota(order.begin(), order.end(), 1);
  // A fixed seed keeps the order repeatable. Shuffled numbers also jump backwards, to offsets
  // before the window, which must cause a refill and not return stale bytes.
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  UsersFileReader shuffled(files, "USERS");
  for (const long n : order) {
    const UserRecord user = shuffled.Read(n);
    ASSERT_EQ(user.timesOn, n);
    ASSERT_EQ(user.nameText().substr(0, 5), "USER ");
  }
}

TEST(UsersFileReaderHugeFile, SinglePrecisionCountPastTheExactQuotientReadsZerosPastTheEnd) {
  // 16,777,219.5 records: the single-precision count rounds up to 16,777,220,
  // so the pass asks for a record that is only half in the file.
  constexpr std::uint64_t kLength = 16'777'219ull * 400 + 200;
  testing::ComputedFileSystem files("USERS", kLength, [](std::uint64_t) { return 'N'; });
  UsersFileReader reader(files, "USERS");
  // Above 2^24 single precision holds only even integers, so 16,777,219.5 goes to the nearer
  // neighbour, 16,777,220, and not to 16,777,218.
  ASSERT_EQ(reader.recordCount(), 16'777'220.0);
  // This record starts at 16,777,219 * 400, which leaves 200 bytes in the file: the name and the
  // security level at 107 are real, while the fields from 208 on come from the zero fill.
  const UserRecord last = reader.Read(16'777'220);
  EXPECT_EQ(last.nameText(), std::string(25, 'N'));
  EXPECT_EQ(last.securityLevel, 'N');
  EXPECT_EQ(last.downloadBytes, 0.0);  // offset 208: past the end
  EXPECT_EQ(last.deleteFlag, 0);
}

// The reader is built outside the checked call, so the failure must come from Read. RecordStart
// rejects n before computing n - 1 as unsigned, where 0 would become a huge index.
TEST_F(UsersFileReaderTest, RecordNumbersBelowOneAreACallerFault) {
  files.files["USERS"] = Record("A", 1);
  UsersFileReader reader(files, "USERS");
  for (const long n : {0L, -1L}) {
    EXPECT_EQ(FailureCodeOf([&] { reader.Read(n); }), kInternalError) << n;
  }
}

}  // namespace
}  // namespace podium
