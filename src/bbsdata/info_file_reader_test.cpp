#include "bbsdata/info_file_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

struct InfoUser {
  std::string name;
  std::int32_t messagesRead;
  std::int32_t messagesLeft;
};

// A users-information file: header, TPA sections filled with a marker byte,
// then one record of `recordLength` bytes per user (the bytes after the 33 read
// are another marker).
std::string InfoFile(std::int16_t tpaCount, std::int32_t recordLength,
                     const std::vector<InfoUser>& users) {
  std::vector<std::uint8_t> bytes(kInfoHeaderLength, 0x11);
  testing::EncodeInfoHeader(tpaCount, recordLength, bytes);
  // A section takes 34 bytes, so the fields of user r start at 16 + 34 * tpaCount + (r - 1) *
  // recordLength: with three sections and a length of 180, at 118 and 298. A wrong skip over the
  // sections shows up as marker bytes in the name.
  bytes.resize(bytes.size() + kTpaSectionLength * static_cast<std::size_t>(tpaCount), 0x22);
  for (const InfoUser& user : users) {
    std::vector<std::uint8_t> record(static_cast<std::size_t>(recordLength), 0x33);
    testing::EncodeInfoUserFields(testing::FieldText<kInfoNameWidth>(user.name), user.messagesRead,
                                  user.messagesLeft, record);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return {bytes.begin(), bytes.end()};
}

class InfoFileReaderTest : public ::testing::Test {
 protected:
  InfoHeader Header() {
    return ReadInfoHeader(files, "USERS.INF", [] {});
  }
  // Reads the header anew on each call, so the file must be stored first, and a failure may come
  // from either step.
  InfoRecords Open() { return OpenInfoRecords(files, "USERS.INF", Header()); }

  testing::MemoryFileSystem files;
};

TEST_F(InfoFileReaderTest, ReadsHeaderAndRecordsBehindTheTpaSections) {
  files.files["USERS.INF"] = InfoFile(3, 180, {{"JOHN SMITH", 12, 3}, {"MARY JONES", 0, 7}});
  const InfoHeader header = Header();
  EXPECT_EQ(header.tpaCount, 3);
  EXPECT_EQ(header.recordLength, 180);
  InfoRecords records = OpenInfoRecords(files, "USERS.INF", header);
  // 16 + 102 + 360 bytes: two records and the header's share of a third.
  EXPECT_EQ(records.recordCount(), static_cast<float>(478.0 / 180.0));
  std::vector<std::string> names;
  // The count is a fraction, about 2.66 here, so the loop ends after record 2 and leaves the
  // incomplete third unread.
  for (long r = 1; r <= records.recordCount(); ++r) {
    const InfoUserRecord user = records.ReadInfoUser(r);
    names.emplace_back(user.nameText());
    if (r == 2) {
      EXPECT_EQ(user.messagesRead, 0.0);
      EXPECT_EQ(user.messagesLeft, 7.0);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"JOHN SMITH" + std::string(15, ' '),
                                             "MARY JONES" + std::string(15, ' ')}));
}

TEST_F(InfoFileReaderTest, RecordLengthMustHoldTheWholeBlockAtEachRead) {
  // 12 TPA sections: the block is 16 + 408 + 33 = 457 bytes.
  files.files["USERS.INF"] = InfoFile(12, 456, {{"SHORT", 1, 1}});
  // (424 + 456) / 456 is about 1.93, so opening counts a record although its length is one byte
  // short of the block.
  InfoRecords tooShort = Open();
  ASSERT_GE(tooShort.recordCount(), 1.0);  // opening is fine; the read is not
  EXPECT_EQ(FailureCodeOf([&] { tooShort.ReadInfoUser(1); }), kBadRecordLength);
  EXPECT_EQ(FailureCodeOf([&] { tooShort.ReadUserBytes(1); }), kBadRecordLength);

  // At 457 the fields end on the record's last byte, which makes this the smallest length that
  // passes.
  files.files["USERS.INF"] = InfoFile(12, 457, {{"EXACT", 5, 6}});
  InfoRecords exact = Open();
  ASSERT_GE(exact.recordCount(), 1.0);
  const InfoUserRecord user = exact.ReadInfoUser(1);
  EXPECT_EQ(user.nameText(), "EXACT" + std::string(20, ' '));
  EXPECT_EQ(user.messagesRead, 5.0);
  EXPECT_EQ(user.messagesLeft, 6.0);
}

TEST_F(InfoFileReaderTest, RecordLengthOfZeroOrLessIsIllegalFunctionCall) {
  for (const std::int32_t length : {0, -1, -457, INT32_MIN}) {
    files.files["USERS.INF"] = InfoFile(0, 0, {});
    // The span views the stored string itself, so the new length changes the file in place.
    little_endian::StoreI32(
        std::span(reinterpret_cast<std::uint8_t*>(files.files["USERS.INF"].data()),
                  kInfoHeaderLength),
        kRecordLengthOffset, length);
    EXPECT_EQ(FailureCodeOf([&] { Open(); }), kIllegalFunctionCall) << length;
  }
}

TEST_F(InfoFileReaderTest, EmptyOrShortFileReadsAsAZeroHeader) {
  for (const std::string& bytes : {std::string{}, std::string(12, '\x01')}) {
    files.files["USERS.INF"] = bytes;
    const InfoHeader header = Header();
    // The twelve bytes give a section count of 0x0101, or 257, while the record length, which they
    // do not hold in full, comes out as zero.
    EXPECT_EQ(header.tpaCount, bytes.empty() ? 0 : 0x0101);
    EXPECT_EQ(header.recordLength, 0);
  }
  files.files["USERS.INF"] = "";
  // The file exists, so this failure comes from its zero record length and not from the open.
  EXPECT_EQ(FailureCodeOf([&] { Open(); }), kIllegalFunctionCall);
}

TEST_F(InfoFileReaderTest, HeaderOnlyFileCountsBelowOneSoNoRecordIsRead) {
  // A record length that would fail every read: the pass must never get there.
  files.files["USERS.INF"] = InfoFile(12, 456, {});
  InfoRecords records = Open();
  // The file has 16 + 408 = 424 bytes, and 424 / 456 is about 0.93: a loop from record 1 up to the
  // count never starts.
  EXPECT_LT(records.recordCount(), 1.0);
  EXPECT_GT(records.recordCount(), 0.0);
}

TEST_F(InfoFileReaderTest, NamesKeepEveryByteAndCountsBecomeSinglePrecision) {
  // The length is given because the name holds a zero byte, and the literal is split because a hex
  // escape would take the B as another digit.
  const std::string name(
      "A\0\x01\x1A\xFF"
      "B",
      6);
  files.files["USERS.INF"] =
      InfoFile(0, 100, {{name, -1, 16'777'217}, {"X", INT32_MAX, INT32_MIN}});
  InfoRecords records = Open();
  const InfoUserRecord first = records.ReadInfoUser(1);
  EXPECT_EQ(first.nameText(), name + std::string(19, ' '));
  EXPECT_EQ(first.messagesRead, -1.0);
  // 16,777,217 is 2^24 + 1, halfway between two single-precision neighbours, and the tie goes to
  // the even one below.
  EXPECT_EQ(first.messagesLeft, 16'777'216.0);
  const InfoUserRecord second = records.ReadInfoUser(2);
  // INT32_MAX needs 31 bits where single precision holds 24, so it rounds up to 2^31; INT32_MIN is
  // a power of two and stays exact.
  EXPECT_EQ(second.messagesRead, 2'147'483'648.0);
  EXPECT_EQ(second.messagesLeft, -2'147'483'648.0);
  // The stored counts stay exact beside the rounded ones.
  EXPECT_EQ(first.storedMessagesRead, -1);
  EXPECT_EQ(first.storedMessagesLeft, 16'777'217);
  EXPECT_EQ(second.storedMessagesRead, INT32_MAX);
  EXPECT_EQ(second.storedMessagesLeft, INT32_MIN);
  // The same read from the record's bytes alone, as the period figures do.
  const InfoRecords::UserBytes bytes = records.ReadUserBytes(1);
  EXPECT_EQ(std::string(InfoRecords::StoredNameOf(bytes), kInfoNameWidth), first.nameText());
  EXPECT_EQ(InfoRecords::StoredMessagesReadOf(bytes), -1);
  EXPECT_EQ(InfoRecords::StoredMessagesLeftOf(bytes), 16'777'217);
}

TEST_F(InfoFileReaderTest, MissingFileIsFileNotFoundBeforeTheWorkingLine) {
  bool opened = false;
  EXPECT_EQ(FailureCodeOf([&] { ReadInfoHeader(files, "USERS.INF", [&] { opened = true; }); }),
            kFileNotFound);
  EXPECT_FALSE(opened);
  EXPECT_FALSE(files.files.contains("USERS.INF"));
  // The header is passed in ready-made, so OpenInfoRecords itself has to meet the missing file.
  EXPECT_EQ(FailureCodeOf([&] { OpenInfoRecords(files, "USERS.INF", {0, 100}); }), kFileNotFound);
  EXPECT_FALSE(files.files.contains("USERS.INF"));
  for (const auto& open : files.opens) {
    EXPECT_EQ(open.kind, testing::MemoryFileSystem::OpenCall::kRead);
  }
}

TEST(InfoFileReaderOrder, WorkingLineComesAfterTheOpenAndBeforeTheHeaderRead) {
  testing::CountingFileSystem files;
  files.memory.files["USERS.INF"] = InfoFile(0, 60, {});
  // -1 tells a callback that never ran from one that ran before any read.
  int readsWhenOpened = -1;
  const InfoHeader header =
      ReadInfoHeader(files, "USERS.INF", [&] { readsWhenOpened = files.reads; });
  EXPECT_EQ(readsWhenOpened, 0);
  EXPECT_EQ(files.reads, 1);
  EXPECT_EQ(header.recordLength, 60);
}

TEST(InfoFileReaderBuffering, AscendingReadsCostOneReadPerBuffer) {
  testing::CountingFileSystem files;
  std::vector<InfoUser> users;
  for (int i = 1; i <= 3000; ++i) {
    users.push_back({"USER " + std::to_string(i), i, -i});
  }
  files.memory.files["USERS.INF"] = InfoFile(2, 120, users);
  // Passing the header directly keeps a separate header read out of the count checked below.
  InfoRecords records = OpenInfoRecords(files, "USERS.INF", {2, 120});
  for (long r = 1; r <= records.recordCount(); ++r) {
    // User i was stored with i messages read, so a record fetched from the wrong place fails here.
    ASSERT_EQ(records.ReadInfoUser(r).messagesRead, static_cast<double>(r));
  }
  // 360,084 bytes: three 128 KiB windows at most.
  EXPECT_LE(files.reads, 3);
  // This comes after the check on the count, since going back may cost another read.
  EXPECT_EQ(records.ReadInfoUser(17).messagesLeft, -17.0);  // and back again
}

TEST(InfoFileReaderHugeRecords, LongestRecordLengthNeedsNoRecordSizedBuffer) {
  constexpr std::int32_t kLength = INT32_MAX;
  // The ull suffix makes the product 64-bit; 3 * INT32_MAX would overflow an int.
  constexpr std::uint64_t kFileLength = 3ull * kLength + 16;  // three records, ~6 GiB
  testing::ComputedFileSystem files("USERS.INF", kFileLength, [](std::uint64_t offset) {
    if (offset >= kInfoHeaderLength) {
      // With no TPA sections record r's name starts at 16 + (r - 1) * kLength, so the division
      // gives 0, 1 and 2 and the names begin with A, B and C.
      return static_cast<std::uint8_t>('A' + (offset - kInfoHeaderLength) / kLength);
    }
    std::array<std::uint8_t, kInfoHeaderLength> header{};
    little_endian::StoreI32(header, kRecordLengthOffset, kLength);
    return header[offset];
  });
  const InfoHeader header = ReadInfoHeader(files, "USERS.INF", [] {});
  ASSERT_EQ(header.recordLength, kLength);
  InfoRecords records = OpenInfoRecords(files, "USERS.INF", header);
  // 3 + 16 / kLength rounds to exactly 3 in single precision, which still lets the loop reach the
  // third record.
  ASSERT_GE(records.recordCount(), 3.0);
  std::string firstLetters;
  for (long r = 1; r <= records.recordCount(); ++r) {
    firstLetters += records.ReadInfoUser(r).name[0];
  }
  EXPECT_EQ(firstLetters, "ABC");
}

}  // namespace
}  // namespace podium
