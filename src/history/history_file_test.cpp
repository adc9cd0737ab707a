#include "history/history_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <string>

#include "history/history_codec.h"
#include "history/history_layout.h"
#include "history/history_test_support.h"
#include "history/history_writer.h"
#include "platform/run_failure.h"
#include "platform/testing/doubles.h"

namespace podium {
namespace {

using testing::Name;
using testing::OpenHistory;
using testing::SnapshotContents;
using testing::WriteHistory;

const std::string kPath = "data/podium.hist";

// Week and month began with the run of 2026-12-21 (a Monday, the week's first
// day, but the month began on the 1st: it counts from the run of 2026-12-01).
HistoryHeader TwoSnapshotHeader() {
  HistoryHeader header;
  header.snapshots = {{2026, 12, 1}, {2026, 12, 21}};
  header.period(Period::kMonth) = {{2026, 12, 1}, 1};
  header.period(Period::kYear) = {{2026, 1, 1}, 1};
  header.period(Period::kWeek) = {{2026, 12, 21}, 2};
  return header;
}

std::vector<SnapshotContents> TwoSnapshots() {
  SnapshotContents first;
  first.info = {{1, Name("SAM SYSOP"), {100, 7}},
                {2, Name("JOE CALLER"), {-1, std::numeric_limits<std::int32_t>::max()}},
                {7, Name(std::string_view("\0\0NUL NAME", 10)), {16777217, 0}}};
  first.users = {{1, Name("SAM SYSOP"), {65535, 3, 4, 1.5e12, 0}},
                 {3, Name("JOE CALLER"), {12, 0, 65535, -0.25, 123456789}}};
  SnapshotContents second;
  second.info = {{1, Name("SAM SYSOP"), {120, 9}}};
  second.users = {};
  return {first, second};
}

std::string Write(testing::MemoryFileSystem& files) {
  WriteHistory(files, kPath, TwoSnapshotHeader(), TwoSnapshots());
  return files.files.at(kPath);
}

template <class Counters>
std::vector<SnapshotRecord<Counters>> All(SnapshotStream<Counters> stream) {
  std::vector<SnapshotRecord<Counters>> records;
  SnapshotRecord<Counters> record;
  while (stream.Next(record)) records.push_back(record);
  return records;
}

void ExpectSame(const InfoSnapshotRecord& a, const InfoSnapshotRecord& b) {
  EXPECT_EQ(a.recordNumber, b.recordNumber);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.counters.messagesRead, b.counters.messagesRead);
  EXPECT_EQ(a.counters.messagesLeft, b.counters.messagesLeft);
}

void ExpectSame(const UsersSnapshotRecord& a, const UsersSnapshotRecord& b) {
  EXPECT_EQ(a.recordNumber, b.recordNumber);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.counters.timesOn, b.counters.timesOn);
  EXPECT_EQ(a.counters.uploads, b.counters.uploads);
  EXPECT_EQ(a.counters.downloads, b.counters.downloads);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(a.counters.uploadBytes),
            std::bit_cast<std::uint64_t>(b.counters.uploadBytes));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(a.counters.downloadBytes),
            std::bit_cast<std::uint64_t>(b.counters.downloadBytes));
}

TEST(HistoryFileTest, ReadsBackHeaderAndEveryRecordAsWritten) {
  testing::MemoryFileSystem files;
  Write(files);
  HistoryFile history = OpenHistory(files, kPath);
  const HistoryHeader& header = history.header();
  ASSERT_EQ(header.snapshots.size(), 2u);
  EXPECT_TRUE(IsSameDate(header.snapshots[1], {2026, 12, 21}));
  EXPECT_EQ(header.period(Period::kWeek).snapshot, 2);
  EXPECT_EQ(header.period(Period::kMonth).snapshot, 1);
  EXPECT_TRUE(IsSameDate(header.period(Period::kYear).start, {2026, 1, 1}));

  // Streams of one file read on their own, interleaved as the passes take them.
  SnapshotStream<InfoCounters> first = history.InfoRecords(1);
  SnapshotStream<InfoCounters> second = history.InfoRecords(2);
  InfoSnapshotRecord a, b;
  ASSERT_TRUE(first.Next(a));
  ASSERT_TRUE(second.Next(b));
  EXPECT_EQ(a.counters.messagesRead, 100);
  EXPECT_EQ(b.counters.messagesRead, 120);
  EXPECT_FALSE(second.Next(b));

  const std::vector<SnapshotContents> written = TwoSnapshots();
  for (int s = 1; s <= 2; ++s) {
    const auto info = All(history.InfoRecords(s));
    const auto users = All(history.UsersRecords(s));
    const SnapshotContents& expected = written[static_cast<std::size_t>(s - 1)];
    ASSERT_EQ(info.size(), expected.info.size());
    ASSERT_EQ(users.size(), expected.users.size());
    for (std::size_t i = 0; i < info.size(); ++i) ExpectSame(info[i], expected.info[i]);
    for (std::size_t i = 0; i < users.size(); ++i) ExpectSame(users[i], expected.users[i]);
  }
  EXPECT_THROW(history.UsersRecords(3), RunFailure);
}

TEST(HistoryFileTest, BytesFollowTheDocumentedLayout) {
  testing::MemoryFileSystem files;
  HistoryHeader header;
  header.snapshots = {{2027, 1, 1}};
  header.period(Period::kYear) = {{2027, 1, 1}, 1};
  WriteHistory(
      files, kPath, header,
      {{{{2, Name("AL"), {-2, 0x01020304}}}, {{258, Name("BO"), {0x1234, 0, 1, 1.0, -2.0}}}}});
  const std::string& bytes = files.files.at(kPath);
  const std::string expected = std::string("PodiumHistory\r\n\x1a", 16) +
                               std::string(
                                   "\x01\x00"
                                   "\x40\x00"
                                   "\x10\x00"
                                   "\x01"
                                   "\0\0\0\0\0",
                                   12) +
                               std::string(16, '\0') +  // no week, no month
                               std::string(
                                   "\xeb\x07\x01\x01"
                                   "\x01\0\0\0",
                                   8) +  // the year: 2027-01-01, snapshot 1
                               std::string("\xeb\x07\x01\x01", 4) +
                               std::string(8, '\0') +  // snapshot 1 taken 2027-01-01
                               std::string(
                                   "INFO\x01\0\0\0"
                                   "\x01\0\0\0"
                                   "\x25\0\0\0",
                                   16) +
                               std::string("\x02\0\0\0", 4) + "AL" + std::string(23, ' ') +
                               std::string(
                                   "\xfe\xff\xff\xff"
                                   "\x04\x03\x02\x01",
                                   8) +
                               std::string(
                                   "USER\x01\0\0\0"
                                   "\x01\0\0\0"
                                   "\x33\0\0\0",
                                   16) +
                               std::string("\x02\x01\0\0", 4) + "BO" + std::string(23, ' ') +
                               std::string(
                                   "\x34\x12"
                                   "\0\0"
                                   "\x01\0",
                                   6) +
                               std::string("\0\0\0\0\0\0\xf0\x3f", 8) +
                               std::string("\0\0\0\0\0\0\0\xc0", 8);
  EXPECT_EQ(bytes, expected);
}

TEST(HistoryFileTest, HistoryWithoutSnapshotsIsItsHeader) {
  testing::MemoryFileSystem files;
  WriteHistory(files, kPath, HistoryHeader{}, {});
  EXPECT_EQ(files.files.at(kPath).size(), history_layout::kHeaderLength);
  HistoryFile history = OpenHistory(files, kPath);
  EXPECT_TRUE(history.header().snapshots.empty());
  EXPECT_EQ(history.header().period(Period::kWeek).snapshot, 0);
}

// Opens the file and streams every record; returns the failure's detail, or
// "" when the whole file reads.
std::string ReadAll(testing::MemoryFileSystem& files, int* code = nullptr) {
  try {
    HistoryFile history = OpenHistory(files, kPath);
    for (int s = 1; s <= static_cast<int>(history.header().snapshots.size()); ++s) {
      All(history.InfoRecords(s));
      All(history.UsersRecords(s));
    }
    return "";
  } catch (const RunFailure& failure) {
    if (code) *code = failure.code();
    return failure.what();
  }
}

struct Damage {
  const char* what;
  std::size_t offset;  // where to write `bytes`, or where to cut when bytes is empty
  std::string bytes;
  const char* detail;  // a part of the detail
};

// A difference in any one byte, the overlapping ones of the last word
// included, makes the bytes differ; equal bytes are the same.
template <std::size_t Length>
void ExpectEveryByteCounts() {
  SCOPED_TRACE(Length);
  std::array<std::uint8_t, Length> a{};
  for (std::size_t i = 0; i < Length; ++i) a[i] = static_cast<std::uint8_t>(i * 7 + 1);
  EXPECT_TRUE(SameBytes<Length>(a.data(), std::array<std::uint8_t, Length>(a).data()));
  for (std::size_t i = 0; i < Length; ++i) {
    std::array<std::uint8_t, Length> b = a;
    b[i] ^= 0x80;
    EXPECT_FALSE(SameBytes<Length>(a.data(), b.data())) << "byte " << i;
  }
}

TEST(HistoryFileTest, SameBytesSeesADifferenceInEveryByte) {
  ExpectEveryByteCounts<8>();
  ExpectEveryByteCounts<25>();  // a stored name
  ExpectEveryByteCounts<29>();  // a record's number and name
  ExpectEveryByteCounts<32>();
  const StoredName full = Name("ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_TRUE(HoldsStoredName(full.data(), Name("ABCDEFGHIJKLMNOPQRSTUVWXY")));
  EXPECT_FALSE(HoldsStoredName(full.data(), Name("ABCDEFGHIJKLMNOPQRSTUVWXZ")));
  EXPECT_TRUE(HoldsStoredName(Name("JOE CALLER").data(), Name("JOE CALLER ")));  // blank-filled
}

// A key is held by exactly the record bytes that begin with its number,
// little-endian, and its name: a difference in any of the 29 bytes shows.
TEST(HistoryFileTest, RecordKeyIsHeldOnlyByItsOwnNumberAndName) {
  const StoredName name = Name("ABCDEFGHIJKLMNOPQRSTUVWXY");
  const RecordKey key(0x04030201, name);
  EXPECT_EQ(key.recordNumber(), 0x04030201u);
  std::array<std::uint8_t, 4 + sizeof(StoredName)> held{1, 2, 3, 4};
  std::memcpy(held.data() + 4, name.data(), name.size());
  EXPECT_TRUE(key.HeldAt(held.data()));
  for (std::size_t i = 0; i < held.size(); ++i) {
    std::array<std::uint8_t, held.size()> other = held;
    other[i] ^= 0x20;
    EXPECT_FALSE(key.HeldAt(other.data())) << "byte " << i;
  }
}

// TakeIfHolds takes only the record it is asked for, across the buffer's
// refills (3000 records are several buffers), and leaves every other record,
// and one that Next would refuse, for Next to give or to report.
TEST(HistoryFileTest, TakeIfHoldsTakesOnlyTheAskedRecordAndLeavesTheRestToNext) {
  testing::MemoryFileSystem files;
  HistoryHeader header;
  header.snapshots = {{2026, 12, 21}};
  header.period(Period::kWeek) = {{2026, 12, 21}, 1};
  SnapshotContents snapshot;
  for (std::uint32_t n = 1; n <= 3000; ++n) {
    snapshot.users.push_back({2 * n,
                              Name("USER " + std::to_string(n)),
                              {static_cast<std::uint16_t>(n), 1, 2, 0.5 * n, 3}});
  }
  snapshot.users[2000].counters.uploadBytes = std::numeric_limits<double>::quiet_NaN();
  WriteHistory(files, kPath, header, {snapshot});
  HistoryFile history = OpenHistory(files, kPath);
  SnapshotStream<UsersCounters> stream = history.UsersRecords(1);
  UsersCounters counters;
  UsersSnapshotRecord record;
  for (std::uint32_t n = 1; n <= 2000; ++n) {
    const UsersSnapshotRecord& stored = snapshot.users[n - 1];
    if (n % 3 == 0) {  // a record that moved: another number, then another name
      ASSERT_FALSE(stream.TakeIfHolds(stored.recordNumber + 1, stored.name, counters)) << n;
      ASSERT_FALSE(stream.TakeIfHolds(stored.recordNumber, Name("SOMEBODY ELSE"), counters)) << n;
      ASSERT_TRUE(stream.Next(record)) << n;
      ExpectSame(record, stored);
    } else {
      ASSERT_TRUE(stream.TakeIfHolds(stored.recordNumber, stored.name, counters)) << n;
      ExpectSame({stored.recordNumber, stored.name, counters}, stored);
      // A number that does not rise past the record just taken is not taken.
      EXPECT_FALSE(stream.TakeIfHolds(stored.recordNumber, stored.name, counters)) << n;
    }
  }
  const UsersSnapshotRecord& damaged = snapshot.users[2000];
  EXPECT_FALSE(stream.TakeIfHolds(damaged.recordNumber, damaged.name, counters));
  try {
    stream.Next(record);
    ADD_FAILURE() << "a byte total that is no number was given";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), kPathFileAccess);
    EXPECT_NE(std::string(failure.what()).find("record 2001: a byte total that is not a number"),
              std::string::npos)
        << failure.what();
  }
  for (std::uint32_t n = 2002; n <= 3000; ++n) {
    const UsersSnapshotRecord& stored = snapshot.users[n - 1];
    ASSERT_TRUE(stream.TakeIfHolds(stored.recordNumber, stored.name, counters)) << n;
  }
  EXPECT_FALSE(stream.TakeIfHolds(6002, Name("USER 3001"), counters));
  EXPECT_FALSE(stream.Next(record));
}

TEST(HistoryFileTest, DamagedShortLongOrForeignFilesFailWithAccessErrorNamingPathAndFault) {
  testing::MemoryFileSystem files;
  const std::string good = Write(files);
  // Offsets in the file of TwoSnapshots(): header 64, info sections of 3 and 1
  // records (16 + 111, 16 + 37), users sections of 2 and 0 records (16 + 102, 16).
  const std::size_t info1 = 64, info2 = info1 + 16 + 3 * 37, users1 = info2 + 16 + 37;
  const Damage cases[] = {
      {"empty", 0, "", "not a Podium history file"},
      {"a text file", 0, "TOP CALLERS\r\n", "not a Podium history file"},
      {"cut in the magic text", 10, "", "not a Podium history file"},
      {"a newer version", 16, std::string("\x02\x00", 2),
       "format version 2; this Podium reads version 1"},
      {"cut in the header", 40, "", "cut short in its header"},
      {"four snapshots", 22, "\x04", "4 snapshots"},
      {"a reserved byte set", 25, "\x01", "always zero"},
      {"the week's start not a Monday", 28 + 3, "\x16", "in another week"},
      {"a period on a missing snapshot", 28 + 4, "\x03", "snapshot 3 of 2"},
      {"a snapshot no period uses", 36 + 4, std::string("\x02\0\0\0\xea\x07\x01\x01\x02", 9),
       "no period counts from snapshot 1"},
      {"a snapshot on 30 February", 52 + 2, "\x02\x1e", "not a calendar date"},
      {"cut before a section", info1 + 8, "",
       "cut short before the USERS.INF records of snapshot 1"},
      {"a section of the other kind", info1, "USER", "no section header"},
      {"sections out of order", info2 + 4, "\x01", "no section header"},
      {"a record length of another format", users1 + 12, "\x34", "52 bytes long, not 51"},
      {"a record count beyond the file", info1 + 8, std::string("\xff\xff\xff\xff", 4),
       "4294967295 records need"},
      {"cut in a section's records", info1 + 16 + 40, "",
       "cut short in the USERS.INF records of snapshot 1"},
      {"cut in the last section header", good.size() - 3, "",
       "cut short before the USERS records of snapshot 2"},
      {"record numbers that fall", info1 + 16 + 37, std::string("\x01\0\0\0", 4),
       "USERS.INF records of snapshot 1, record 2: record number 1 after 1"},
      {"record number 0", users1 + 16, std::string("\0\0\0\0", 4), "record number 0 after 0"},
      {"a byte total that is no number", users1 + 16 + 35, std::string("\0\0\0\0\0\0\xf8\x7f", 8),
       "not a number"},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    if (c.bytes.empty()) {
      bytes.resize(c.offset);
    } else {
      bytes.replace(c.offset, c.bytes.size(), c.bytes);
    }
    files.files[kPath] = bytes;
    int code = 0;
    const std::string detail = ReadAll(files, &code);
    EXPECT_EQ(code, kPathFileAccess);
    EXPECT_NE(detail.find(kPath + ": "), std::string::npos) << detail;
    EXPECT_NE(detail.find(c.detail), std::string::npos) << detail;
  }
  files.files[kPath] = good + std::string(1, '\0');
  EXPECT_NE(ReadAll(files).find("goes on 1 bytes past its last section"), std::string::npos);
}

TEST(HistoryFileTest, EveryCutAndEveryChangedByteReadsWholeOrFailsWithAccessError) {
  testing::MemoryFileSystem files;
  const std::string good = Write(files);
  for (std::size_t length = 0; length < good.size(); ++length) {
    files.files[kPath] = good.substr(0, length);
    int code = 0;
    EXPECT_NE(ReadAll(files, &code), "") << "cut at " << length;
    EXPECT_EQ(code, kPathFileAccess) << "cut at " << length;
  }
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (const unsigned char value : {0x00, 0x01, 0x7f, 0x80, 0xff}) {
      std::string bytes = good;
      bytes[at] = static_cast<char>(value);
      files.files[kPath] = bytes;
      int code = kPathFileAccess;
      ReadAll(files, &code);
      EXPECT_EQ(code, kPathFileAccess) << "byte " << at << " set to " << int{value};
    }
  }
}

TEST(HistoryWriterTest, RefusesWhatWouldNotReadBack) {
  testing::MemoryFileSystem files;
  const auto fails = [&](auto&& write) {
    auto out = files.BeginReplace(kPath);
    try {
      write(*out);
    } catch (const RunFailure& failure) {
      return failure.code() == kInternalError;
    }
    return false;
  };
  HistoryHeader unused = TwoSnapshotHeader();
  unused.period(Period::kWeek).snapshot = 1;
  EXPECT_TRUE(fails([&](ReplacementFile& out) { HistoryWriter(out, unused); }));
  EXPECT_TRUE(fails([&](ReplacementFile& out) {
    HistoryWriter writer(out, TwoSnapshotHeader());
    writer.BeginUsersRecords(1, 0);  // the USERS.INF sections come first
  }));
  EXPECT_TRUE(fails([&](ReplacementFile& out) {
    HistoryWriter writer(out, TwoSnapshotHeader());
    writer.BeginInfoRecords(2, 0);
  }));
  EXPECT_TRUE(fails([&](ReplacementFile& out) {
    HistoryWriter writer(out, TwoSnapshotHeader());
    writer.BeginInfoRecords(1, 2);
    writer.Append(InfoSnapshotRecord{5, Name("A"), {}});
    writer.Append(InfoSnapshotRecord{5, Name("B"), {}});  // numbers must rise
  }));
  EXPECT_TRUE(fails([&](ReplacementFile& out) {
    HistoryWriter writer(out, TwoSnapshotHeader());
    writer.BeginInfoRecords(1, 2);
    writer.Append(InfoSnapshotRecord{5, Name("A"), {}});
    writer.BeginInfoRecords(2, 0);  // one record short
  }));
  EXPECT_TRUE(fails([&](ReplacementFile& out) {
    HistoryWriter writer(out, TwoSnapshotHeader());
    writer.BeginInfoRecords(1, 0);
    writer.Append(InfoSnapshotRecord{1, Name("A"), {}});  // one too many
  }));
  EXPECT_TRUE(fails([&](ReplacementFile& out) {
    HistoryWriter writer(out, TwoSnapshotHeader());
    writer.BeginInfoRecords(1, 0);
    writer.BeginInfoRecords(2, 0);
    writer.Finish();  // no USERS sections
  }));
  EXPECT_FALSE(files.files.count(kPath));
}

TEST(HistoryWriterTest, CopiesAKeptSnapshotUnderItsNewNumber) {
  testing::MemoryFileSystem files;
  Write(files);
  HistoryFile old = OpenHistory(files, kPath);
  // Next night the week is new again: the month and year keep snapshot 1,
  // which becomes the new file's first, and tonight's is the second.
  HistoryHeader header;
  header.snapshots = {{2026, 12, 1}, {2026, 12, 28}};
  header.period(Period::kMonth) = {{2026, 12, 1}, 1};
  header.period(Period::kYear) = {{2026, 1, 1}, 1};
  header.period(Period::kWeek) = {{2026, 12, 28}, 2};
  auto out = files.BeginReplace("next.hist");
  HistoryWriter writer(*out, header);
  CopyInfoRecords(old, 1, writer, 1);
  writer.BeginInfoRecords(2, 1);
  writer.Append(InfoSnapshotRecord{1, Name("SAM SYSOP"), {130, 9}});
  CopyUsersRecords(old, 1, writer, 1);
  writer.BeginUsersRecords(2, 0);
  writer.Finish();
  out->Commit();
  HistoryFile next(files.OpenRead("next.hist"), "next.hist");
  const std::vector<SnapshotContents> written = TwoSnapshots();
  const auto info = All(next.InfoRecords(1));
  ASSERT_EQ(info.size(), written[0].info.size());
  for (std::size_t i = 0; i < info.size(); ++i) ExpectSame(info[i], written[0].info[i]);
  EXPECT_EQ(All(next.UsersRecords(1)).size(), written[0].users.size());
  EXPECT_EQ(All(next.InfoRecords(2))[0].counters.messagesRead, 130);
}

}  // namespace
}  // namespace podium
