// Any bytes at all may sit in the BBS files. Random files of random lengths go
// through both readers the way the passes drive them: nothing may crash, and
// what comes out must be the file's own bytes or the failure the layout calls for.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bbsdata/info_file_reader.h"
#include "bbsdata/little_endian.h"
#include "bbsdata/record_layout.h"
#include "bbsdata/testing/reader_test_support.h"
#include "bbsdata/users_file_reader.h"
#include "platform/testing/doubles.h"

namespace podium {
namespace {

using namespace layout;
using testing::FailureCodeOf;

std::string RandomBytes(std::mt19937& random, std::size_t length) {
  std::string bytes(length, '\0');
  for (char& c : bytes) {
    // One draw per byte, of which the low 8 bits are kept. The generator's sequence is fixed by
    // its seed, so a failing round comes back on the next run.
    c = static_cast<char>(random());
  }
  return bytes;
}

// The file's bytes at [offset, offset + width), zeros for what lies past its end.
std::string FileBytes(const std::string& file, std::uint64_t offset, std::size_t width) {
  std::string bytes(width, '\0');
  // Stops at the end of the file and leaves the remaining zeros: 4 bytes at offset 8 of a 10-byte
  // file are bytes 8 and 9, then two zeros. An offset past the end gives zeros alone.
  for (std::size_t i = 0; i < width && offset + i < file.size(); ++i) {
    bytes[i] = file[offset + i];
  }
  return bytes;
}

TEST(ReadersFuzz, RandomUsersFilesGiveTheirOwnBytes) {
  std::mt19937 random(1);
  testing::MemoryFileSystem files;
  for (int round = 0; round < 300; ++round) {
    const std::string file = RandomBytes(random, random() % 4000);
    files.files["USERS"] = file;
    UsersFileReader reader(files, "USERS");
    ASSERT_EQ(reader.recordCount(), static_cast<float>(file.size() / 400.0));
    // Goes two past the count to reach the zero-filled region: 1,000 bytes give 2.5, so n runs to
    // 4, where record 3 is half in the file and record 4, from offset 1,200, lies wholly beyond
    // it.
    for (long n = 1; n <= reader.recordCount() + 2; ++n) {
      const UserRecord user = reader.Read(n);
      const std::uint64_t start = static_cast<std::uint64_t>(n - 1) * 400;
      ASSERT_EQ(user.nameText(), FileBytes(file, start, kNameWidth));
      ASSERT_EQ(user.cityText(), FileBytes(file, start + kCityOffset, kCityWidth));
      ASSERT_EQ(user.deleteFlag,
                static_cast<std::uint8_t>(FileBytes(file, start + kDeleteFlagOffset, 1)[0]));
    }
  }
}

// A quarter of the draws are any 32-bit value, a quarter lie in -20 to 19, around the zero limit,
// and half in 0 to 599. The last range straddles the block lengths for 0 to 12 sections, 49 to 457
// bytes, so both readable and too short records turn up.
std::int32_t RandomRecordLength(std::mt19937& random) {
  switch (random() % 4) {
    case 0:
      return static_cast<std::int32_t>(random());  // anything, negative included
    case 1:
      // Converted to signed before the subtraction, which would wrap round in the generator's
      // unsigned type.
      return static_cast<std::int32_t>(random() % 40) - 20;
    default:
      return static_cast<std::int32_t>(random() % 600);
  }
}

TEST(ReadersFuzz, RandomInfoFilesGiveTheirOwnBytesOrTheLayoutsFailure) {
  std::mt19937 random(2);
  testing::MemoryFileSystem files;
  int reads = 0;
  for (int round = 0; round < 2000; ++round) {
    std::string file = RandomBytes(random, random() % 5000);
    // The size test comes first because the stores below need all 16 header bytes. A quarter of
    // the long enough files keep their random header.
    if (file.size() >= kInfoHeaderLength && random() % 4 != 0) {  // mostly plausible headers
      auto* header = reinterpret_cast<std::uint8_t*>(file.data());
      little_endian::StoreU16(std::span(header, kInfoHeaderLength), kTpaCountOffset,
                              static_cast<std::uint16_t>(random() % (kLargestTpaCount + 1)));
      little_endian::StoreI32(std::span(header, kInfoHeaderLength), kRecordLengthOffset,
                              RandomRecordLength(random));
    }
    files.files["USERS.INF"] = file;
    const InfoHeader header = ReadInfoHeader(files, "USERS.INF", [] {});
    // A file shorter than the header is padded with zeros here, so the reader is expected to see
    // zeros for the missing fields; below 13 bytes the record length is therefore 0 and the open
    // must fail.
    const std::string headerBytes = FileBytes(file, 0, kInfoHeaderLength);
    const auto* raw = reinterpret_cast<const std::uint8_t*>(headerBytes.data());
    ASSERT_EQ(header.tpaCount, little_endian::LoadI16(std::span(raw, 16), kTpaCountOffset));
    ASSERT_EQ(header.recordLength, little_endian::LoadI32(std::span(raw, 16), kRecordLengthOffset));

    if (header.tpaCount < 0 || header.tpaCount > kLargestTpaCount) {
      continue;  // the run stops on such a count before it opens the records
    }
    if (header.recordLength <= 0) {
      ASSERT_EQ(FailureCodeOf([&] { OpenInfoRecords(files, "USERS.INF", header); }),
                kIllegalFunctionCall);
      continue;
    }
    InfoRecords records = OpenInfoRecords(files, "USERS.INF", header);
    // With 2 sections the block is 16 + 33 + 68 = 117 bytes, so a record length of 117 can be read
    // and 116 cannot. The length is the same for the whole file, which is why one failed read
    // settles the round.
    const bool fits = InfoBlockLength(header.tpaCount) <= header.recordLength;
    for (long r = 1; r <= records.recordCount(); ++r) {
      if (!fits) {
        ASSERT_EQ(FailureCodeOf([&] { records.ReadInfoUser(r); }), kBadRecordLength);
        break;
      }
      const InfoUserRecord user = records.ReadInfoUser(r);
      ++reads;
      // Records step by recordLength from the start of the file, and the header and sections are
      // skipped inside each step: record 2 at length 200 with 2 sections starts at 200 + 16 + 68 =
      // 284.
      const std::uint64_t start = static_cast<std::uint64_t>(r - 1) * header.recordLength +
                                  kInfoHeaderLength + kTpaSectionLength * header.tpaCount;
      ASSERT_EQ(user.nameText(), FileBytes(file, start, kInfoNameWidth));
      // The two counts are adjacent, at 25 and 29, so one 8-byte piece holds both, at 0 and 4.
      const std::string counts = FileBytes(file, start + kMessagesReadOffset, 8);
      const auto* count = reinterpret_cast<const std::uint8_t*>(counts.data());
      // Compared after rounding to single precision, as the record holds it; the exact integer
      // could differ above 16,777,216.
      ASSERT_EQ(user.messagesRead,
                static_cast<float>(little_endian::LoadI32(std::span(count, 8), 0)));
      ASSERT_EQ(user.messagesLeft,
                static_cast<float>(little_endian::LoadI32(std::span(count, 8), 4)));
    }
  }
  EXPECT_GT(reads, 1000);  // the rounds did reach the records
}

}  // namespace
}  // namespace podium
