#include "history/history_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "history/history_codec.h"
#include "history/history_layout.h"
#include "history/history_writer.h"
#include "history/testing/history_test_support.h"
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
  header.citySnapshots = 0b11;
  return header;
}

// Snapshot 2 is the newest: its names are the names sections'. Snapshot 1's
// USERS.INF record 2 holds another name than the names section's, and its
// record 3 lies past the section's end; its USERS records all do.
std::vector<SnapshotContents> TwoSnapshots() {
  SnapshotContents first;
  first.info = {{1, Name("SAM SYSOP"), {100, 7}},
                {2, Name("JOE CALLER"), {-1, std::numeric_limits<std::int32_t>::max()}},
                {3, Name(std::string_view("\0\0NUL NAME", 10)), {16777217, 0}}};
  first.users = {{1, Name("SAM SYSOP"), {65535, 3, 4, 1.5e12, 0}, 0xDEADBEEF},
                 {2, Name("JOE CALLER"), {12, 0, 65535, -0.25, 123456789}, 7}};
  SnapshotContents second;
  second.info = {{1, Name("SAM SYSOP"), {120, 9}}, {2, Name("ANN NEW"), {5, 0}}};
  second.users = {};
  return {first, second};
}

// Where the sections of TwoSnapshots() begin (each with its 16-byte header).
constexpr std::size_t kInfoNames = 64;                           // 2 x (25 + 8)
constexpr std::size_t kInfoCounters1 = kInfoNames + 16 + 66;     // 3 x 8
constexpr std::size_t kInfoApart1 = kInfoCounters1 + 16 + 24;    // 2 x 29
constexpr std::size_t kUsersNames = kInfoApart1 + 16 + 58;       // none
constexpr std::size_t kUsersCounters1 = kUsersNames + 16;        // 2 x (22 + 4)
constexpr std::size_t kUsersApart1 = kUsersCounters1 + 16 + 52;  // 2 x 29
constexpr std::size_t kClosing = kUsersApart1 + 16 + 58;         // an empty closing section
constexpr std::size_t kTwoSnapshotsLength = kClosing + 16;

// Returns a copy of the bytes, so a test can damage its copy or replace the stored file and still
// have the good one to start from.
std::string Write(testing::MemoryFileSystem& files) {
  WriteHistory(files, kPath, TwoSnapshotHeader(), TwoSnapshots());
  return files.files.at(kPath);
}

// Drains the stream to its end. One record is reused for every call of Next and copied into the
// result, so the stream may overwrite it freely.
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
  EXPECT_EQ(a.cityCheck, b.cityCheck);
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

  EXPECT_EQ(files.files.at(kPath).size(), kTwoSnapshotsLength);

  // Streams of one file read on their own, interleaved as the passes take them.
  SnapshotStream<InfoCounters> first(history, 1);
  SnapshotStream<InfoCounters> second(history, 2);
  InfoSnapshotRecord a, b;
  ASSERT_TRUE(first.Next(a));
  ASSERT_TRUE(second.Next(b));
  EXPECT_EQ(a.counters.messagesRead, 100);
  EXPECT_EQ(b.counters.messagesRead, 120);
  ASSERT_TRUE(second.Next(b));
  EXPECT_FALSE(second.Next(b));

  const std::vector<SnapshotContents> written = TwoSnapshots();
  for (int s = 1; s <= 2; ++s) {
    const auto info = All(SnapshotStream<InfoCounters>(history, s));
    const auto users = All(SnapshotStream<UserCounters>(history, s));
    const SnapshotContents& expected = written[static_cast<std::size_t>(s - 1)];
    ASSERT_EQ(info.size(), expected.info.size());
    ASSERT_EQ(users.size(), expected.users.size());
    for (std::size_t i = 0; i < info.size(); ++i) ExpectSame(info[i], expected.info[i]);
    for (std::size_t i = 0; i < users.size(); ++i) ExpectSame(users[i], expected.users[i]);
  }
  EXPECT_THROW(SnapshotStream<UserCounters>(history, 3), RunFailure);
}

TEST(HistoryFileTest, BytesFollowTheDocumentedLayout) {
  testing::MemoryFileSystem files;
  HistoryHeader header;
  header.snapshots = {{2027, 1, 1}};
  header.period(Period::kYear) = {{2027, 1, 1}, 1};
  header.citySnapshots = 1;
  WriteHistory(files, kPath, header,
               {{{{1, Name("AL"), {-2, 0x01020304}}},
                 {{1, Name("BO"), {0x1234, 0, 1, 1.0, -2.0}, 0x0A0B0C0D}}}});
  const std::string& bytes = files.files.at(kPath);
  const std::string expected = std::string("PodiumHistory\r\n\x1a", 16) +
                               std::string(
                                   "\x03\x00"
                                   "\x40\x00"
                                   "\x10\x00"
                                   "\x01"  // one snapshot
                                   "\x01"  // holding its city checks
                                   "\0\0\0\0",
                                   12) +
                               std::string(16, '\0') +  // no week, no month
                               std::string(
                                   "\xeb\x07\x01\x01"
                                   "\x01\0\0\0",
                                   8) +  // the year: 2027-01-01, snapshot 1
                               std::string("\xeb\x07\x01\x01", 4) +
                               std::string(8, '\0') +  // snapshot 1 taken 2027-01-01
                               std::string(
                                   "INFN\x01\0\0\0"
                                   "\x01\0\0\0"
                                   "\x21\0\0\0",
                                   16) +
                               "AL" + std::string(23, ' ') +
                               std::string(
                                   "\xfe\xff\xff\xff"
                                   "\x04\x03\x02\x01",
                                   8) +
                               std::string(
                                   "USRN\x01\0\0\0"
                                   "\x01\0\0\0"
                                   "\x33\0\0\0",
                                   16) +
                               "BO" + std::string(23, ' ') +
                               std::string(
                                   "\x34\x12"
                                   "\0\0"
                                   "\x01\0",
                                   6) +
                               std::string("\0\0\0\0\0\0\xf0\x3f", 8) +
                               std::string("\0\0\0\0\0\0\0\xc0", 8) +
                               std::string("\x0d\x0c\x0b\x0a", 4) +  // the city check
                               // No period has closed: the closing section is empty.
                               std::string(
                                   "LAST\0\0\0\0"
                                   "\0\0\0\0"
                                   "\x60\0\0\0",
                                   16);
  EXPECT_EQ(bytes, expected);

  // An older snapshot: its counters, then the names that are not the names
  // section's, each after its record number.
  const std::string two = Write(files);
  EXPECT_EQ(two.substr(kInfoCounters1, 16), std::string("INFC\x01\0\0\0\x03\0\0\0\x08\0\0\0", 16));
  EXPECT_EQ(two.substr(kInfoCounters1 + 16, 8), std::string("\x64\0\0\0\x07\0\0\0", 8));
  EXPECT_EQ(two.substr(kInfoApart1, 16), std::string("INFX\x01\0\0\0\x02\0\0\0\x1d\0\0\0", 16));
  EXPECT_EQ(two.substr(kInfoApart1 + 16, 29),
            std::string("\x02\0\0\0", 4) + "JOE CALLER" + std::string(15, ' '));
  EXPECT_EQ(two.substr(kUsersNames, 16), std::string("USRN\x02\0\0\0\0\0\0\0\x33\0\0\0", 16));
  EXPECT_EQ(two.substr(kUsersCounters1, 16), std::string("USRC\x01\0\0\0\x02\0\0\0\x1a\0\0\0", 16));
  EXPECT_EQ(two.substr(kUsersCounters1 + 16 + 22, 4), std::string("\xef\xbe\xad\xde", 4));
}

TEST(HistoryFileTest, HistoryWithoutSnapshotsIsItsHeader) {
  testing::MemoryFileSystem files;
  WriteHistory(files, kPath, HistoryHeader{}, {});
  // With no newest snapshot there is nothing to hold names for, so not even empty sections follow
  // the header.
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
      All(SnapshotStream<InfoCounters>(history, s));
      All(SnapshotStream<UserCounters>(history, s));
    }
    return "";
  } catch (const RunFailure& failure) {
    if (code) *code = failure.code();
    return failure.what();
  }
}

struct Damage {
  const char* what;
  // A cut keeps this many bytes from the start: 40 leaves a file of 40 bytes, in the middle of the
  // 64-byte header.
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
  // Gives each byte its own value: the largest, for index 31, is 31 * 7 + 1 = 218 and still fits a
  // byte. A comparison that looked at the wrong position could not pass by chance on equal
  // neighbours.
  for (std::size_t i = 0; i < Length; ++i) a[i] = static_cast<std::uint8_t>(i * 7 + 1);
  // The second array is a temporary copy, so equal contents at another address must count as the
  // same. It lives to the end of the full expression, which is long enough for the call.
  EXPECT_TRUE(SameBytes<Length>(a.data(), std::array<std::uint8_t, Length>(a).data()));
  for (std::size_t i = 0; i < Length; ++i) {
    std::array<std::uint8_t, Length> b = a;
    // Flips one bit in a fresh copy, so exactly one byte differs in each round.
    b[i] ^= 0x80;
    EXPECT_FALSE(SameBytes<Length>(a.data(), b.data())) << "byte " << i;
  }
}

TEST(HistoryFileTest, SameBytesSeesADifferenceInEveryByte) {
  // 8 and 32 are whole numbers of 8-byte words, while 25 leaves one byte after three words.
  ExpectEveryByteCounts<8>();
  ExpectEveryByteCounts<25>();  // a stored name
  ExpectEveryByteCounts<32>();
  // 25 letters fill a stored name to its last byte, with no blank after them. The second name
  // differs only in that last byte.
  const StoredName full = Name("ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_TRUE(HoldsStoredName(full.data(), Name("ABCDEFGHIJKLMNOPQRSTUVWXY")));
  EXPECT_FALSE(HoldsStoredName(full.data(), Name("ABCDEFGHIJKLMNOPQRSTUVWXZ")));
  EXPECT_TRUE(HoldsStoredName(Name("JOE CALLER").data(), Name("JOE CALLER ")));  // blank-filled
}

// Several snapshots read in step, across the buffers' refills (3000 records
// are several of them): the names section's name, each snapshot's own where
// it is another, and each one's counters; a byte total that is no number
// ends the run with 75 when it is read.
TEST(HistoryFileTest, SnapshotRecordsGiveEverySnapshotsNameAndCountersInStep) {
  testing::MemoryFileSystem files;
  HistoryHeader header;
  header.snapshots = {{2026, 12, 1}, {2026, 12, 21}};
  header.period(Period::kMonth) = {{2026, 12, 1}, 1};
  header.period(Period::kWeek) = {{2026, 12, 21}, 2};
  SnapshotContents older, newest;
  for (std::uint32_t n = 1; n <= 3000; ++n) {
    const std::string name = "USER " + std::to_string(n);
    older.users.push_back({n,
                           Name(n % 7 == 0 ? "GONE " + std::to_string(n) : name),
                           {static_cast<std::uint16_t>(n), 1, 2, 0.5 * n, 3}});
    if (n <= 2500) {
      newest.users.push_back({n, Name(name), {static_cast<std::uint16_t>(n + 1), 1, 2, 0, 0}});
    }
  }
  older.users[2000].counters.uploadBytes = std::numeric_limits<double>::quiet_NaN();
  WriteHistory(files, kPath, header, {older, newest});
  HistoryFile history = OpenHistory(files, kPath);
  SnapshotRecords<UserCounters> records(history, {1, 2});
  EXPECT_EQ(records.lastRecord(), 3000u);
  for (std::uint32_t n = 1; n <= 3000; ++n) {
    records.Advance();
    ASSERT_EQ(records.recordNumber(), n);
    const UsersSnapshotRecord& then = older.users[n - 1];
    ASSERT_EQ(records.NamesHold(Name("USER " + std::to_string(n))), n <= 2500) << n;
    ASSERT_EQ(records.HoldsNamesSectionName(0), n <= 2500 && n % 7 != 0) << n;
    ASSERT_EQ(std::string(records.NameOf(0), 25), std::string(then.name.data(), 25)) << n;
    ASSERT_EQ(records.Holds(1), n <= 2500) << n;
    if (n <= 2500) {
      ASSERT_TRUE(records.HoldsNamesSectionName(1));
      ASSERT_EQ(records.CountersOf(1).timesOn, n + 1) << n;
    }
    if (n == 2001) {
      try {
        records.CountersOf(0);
        ADD_FAILURE() << "a byte total that is no number was given";
      } catch (const RunFailure& failure) {
        EXPECT_EQ(failure.code(), kPathFileAccess);
        EXPECT_NE(
            std::string(failure.what()).find("record 2001: a byte total that is not a number"),
            std::string::npos)
            << failure.what();
      }
    } else {
      ASSERT_EQ(records.CountersOf(0).uploadBytes, 0.5 * n) << n;
    }
  }
}

// Long runs of records without an exception, across many buffer-fulls of
// every section (a names record is 47 bytes, a counters record 22, a buffer
// 64 KiB), the exceptions on either side of a buffer's end: every snapshot
// read together with any others gives each record's name and counters as
// written.
TEST(HistoryFileTest, SnapshotRecordsReadLongRunsAcrossBuffersInStepInAnyCombination) {
  testing::MemoryFileSystem files;
  HistoryHeader header;
  header.snapshots = {{2026, 12, 1}, {2026, 12, 2}, {2026, 12, 21}};
  header.period(Period::kYear) = {{2026, 1, 1}, 1};
  header.period(Period::kMonth) = {{2026, 12, 1}, 2};
  header.period(Period::kWeek) = {{2026, 12, 21}, 3};
  const std::array<std::uint32_t, 3> counts = {9000, 4000, 7001};
  const auto nameOf = [](int snapshot, std::uint32_t n) {
    const bool apart =
        (snapshot == 1 && (n == 1394 || n == 1395 || n == 2978 || n == 2979 || n == 5000)) ||
        (snapshot == 2 && (n == 1 || n == 2980 || n == 4000));
    return Name((apart ? "MOVED " : "USER ") + std::to_string(n));
  };
  const auto countersOf = [](int snapshot, std::uint32_t n) {
    return UserCounters{static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(snapshot),
                        static_cast<std::uint16_t>(n / 3), n * 2.0 + snapshot, -1.0 * n};
  };
  std::vector<SnapshotContents> snapshots(3);
  for (int s = 1; s <= 3; ++s) {
    for (std::uint32_t n = 1; n <= counts[s - 1]; ++n) {
      snapshots[s - 1].users.push_back({n, nameOf(s, n), countersOf(s, n)});
    }
  }
  WriteHistory(files, kPath, header, snapshots);
  const std::vector<std::vector<int>> combinations = {{1, 2, 3}, {3, 1, 2}, {2}, {1, 3}, {3}};
  // Read for the names alone, the older snapshots' counters sections unread,
  // the names come the same.
  for (const bool namesOnly : {false, true}) {
    for (const std::vector<int>& read : combinations) {
      SCOPED_TRACE(namesOnly ? "names only" : "names and counters");
      HistoryFile history = OpenHistory(files, kPath);
      SnapshotRecords<UserCounters> records(history, read, namesOnly);
      for (std::uint32_t n = 1; n <= records.lastRecord(); ++n) {
        records.Advance();
        ASSERT_EQ(records.NamesHold(nameOf(3, n)), n <= counts[2]) << n;
        for (std::size_t i = 0; i < read.size(); ++i) {
          const int s = read[i];
          ASSERT_EQ(records.Holds(i), n <= counts[s - 1]) << s << " " << n;
          if (!records.Holds(i)) {
            continue;
          }
          const StoredName name = nameOf(s, n);
          ASSERT_EQ(std::string(records.NameOf(i), 25), std::string(name.data(), 25))
              << s << " " << n;
          ASSERT_EQ(records.HoldsNamesSectionName(i), n <= counts[2] && name == nameOf(3, n))
              << s << " " << n;
          if (namesOnly) {
            continue;
          }
          const UserCounters got = records.CountersOf(i);
          const UserCounters want = countersOf(s, n);
          ASSERT_EQ(got.timesOn, want.timesOn) << s << " " << n;
          ASSERT_EQ(got.uploads, want.uploads) << s << " " << n;
          ASSERT_EQ(got.downloads, want.downloads) << s << " " << n;
          ASSERT_EQ(got.uploadBytes, want.uploadBytes) << s << " " << n;
          ASSERT_EQ(got.downloadBytes, want.downloadBytes) << s << " " << n;
        }
      }
    }
  }
}

TEST(HistoryFileTest, DamagedShortLongOrForeignFilesFailWithAccessErrorNamingPathAndFault) {
  testing::MemoryFileSystem files;
  const std::string good = Write(files);
  const Damage cases[] = {
      {"empty", 0, "", "not a Podium history file"},
      {"a text file", 0, "TOP CALLERS\r\n", "not a Podium history file"},
      {"cut in the magic text", 10, "", "not a Podium history file"},
      {"a version before the oldest read", 16, std::string("\x01\x00", 2),
       "format version 1; this Podium reads versions 2 to 3"},
      {"a newer version", 16, std::string("\x04\x00", 2),
       "format version 4; this Podium reads versions 2 to 3"},
      // Version 2 keeps the city checks' byte zero, and its USERS records
      // are 4 bytes shorter.
      {"version 2 with city checks", 16, std::string("\x02\x00", 2), "always zero"},
      {"version 2 with version 3 records", 16, std::string("\x02\x00\x40\x00\x10\x00\x02\x00", 8),
       "51 bytes long, not 47"},
      {"city checks for a snapshot past the count", 23, "\x07", "city checks marked"},
      {"cut in the header", 40, "", "cut short in its header"},
      {"four snapshots", 22, "\x04", "4 snapshots"},
      {"a reserved byte set", 25, "\x01", "always zero"},
      {"the week's start not a Monday", 28 + 3, "\x16", "in another week"},
      {"a period on a missing snapshot", 28 + 4, "\x03", "snapshot 3 of 2"},
      {"a snapshot no period uses", 36 + 4, std::string("\x02\0\0\0\xea\x07\x01\x01\x02", 9),
       "no period counts from snapshot 1"},
      {"a snapshot on 30 February", 52 + 2, "\x02\x1e", "not a calendar date"},
      {"cut before a section", kInfoNames + 8, "",
       "cut short before the names of the USERS.INF records of snapshot 2"},
      {"a section of the other kind", kInfoNames, "USRN", "no section header"},
      {"sections out of order", kInfoCounters1 + 4, "\x02", "no section header"},
      {"a record length of another format", kUsersCounters1 + 12, "\x17", "23 bytes long, not 26"},
      {"a record count beyond the file", kInfoNames + 8, std::string("\xff\xff\xff\xff", 4),
       "4294967295 records need"},
      {"more names apart than records", kInfoApart1 + 8, "\x04",
       "more names apart than records in the USERS.INF records of snapshot 1"},
      {"cut in a section's records", kInfoNames + 16 + 40, "",
       "cut short in the names of the USERS.INF records of snapshot 2"},
      {"cut in the last section header", kUsersApart1 + 5, "",
       "cut short before the names apart of the USERS records of snapshot 1"},
      {"names apart whose numbers fall", kInfoApart1 + 16 + 29, std::string("\x02\0\0\0", 4),
       "record number 2 after 2"},
      {"a name apart after the last record's", kInfoApart1 + 16, std::string("\x03\0\0\0", 4),
       "record number 3 after 3, of 3"},
      {"a name apart for record 0", kUsersApart1 + 16, std::string("\0\0\0\0", 4),
       "record number 0 after 0"},
      {"a name apart past its snapshot", kInfoApart1 + 16 + 29, std::string("\x04\0\0\0", 4),
       "record number 4 after 2, of 3"},
      {"a record past the names without a name", kUsersApart1 + 16, std::string("\x02\0\0\0", 4),
       "USERS records of snapshot 1, record 1: no name"},
      {"a byte total that is no number", kUsersCounters1 + 16 + 6,
       std::string("\0\0\0\0\0\0\xf8\x7f", 8), "not a number"},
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
  // Stops before the full length, which would read. A cut exactly between two sections must fail
  // too; the header's snapshot count tells which sections have to follow.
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
      // Starts at the expected code because many changes still give a readable file, such as
      // another letter in a name or the value already there. ReadAll then leaves it alone, and
      // only a failure with another code is caught here.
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
  // A file with the USERS.INF names and snapshot 1's counters begun: 2
  // names, 3 records of snapshot 1.
  const auto begun = [](HistoryWriter& writer) {
    writer.BeginNames<InfoCounters>(2);
    writer.AppendNamed(Name("A"), InfoCounters{});
    writer.AppendNamed(Name("B"), InfoCounters{});
    writer.BeginCounters<InfoCounters>(1, 3);
    for (int i = 0; i < 3; ++i) writer.AppendCounters(InfoCounters{});
  };
  const std::function<void(HistoryWriter&)> misuses[] = {
      [](HistoryWriter& w) { w.BeginNames<UserCounters>(0); },        // USERS.INF first
      [](HistoryWriter& w) { w.BeginCounters<InfoCounters>(1, 0); },  // names first
      [](HistoryWriter& w) {
        w.BeginNames<InfoCounters>(2);
        w.AppendNamed(Name("A"), InfoCounters{});
        w.BeginCounters<InfoCounters>(1, 0);  // one record short
      },
      [](HistoryWriter& w) {
        w.BeginNames<InfoCounters>(0);
        w.AppendNamed(Name("A"), InfoCounters{});  // one too many
      },
      [](HistoryWriter& w) {
        w.BeginNames<InfoCounters>(0);
        w.AppendCounters(InfoCounters{});  // a record of another section
      },
      [&](HistoryWriter& w) {
        begun(w);
        w.BeginExceptions<InfoCounters>(1, 4);  // more than the snapshot's records
      },
      [&](HistoryWriter& w) {
        begun(w);
        w.BeginExceptions<InfoCounters>(1, 2);
        w.AppendException(3, Name("C"));
        w.AppendException(2, Name("X"));  // numbers must rise
      },
      [&](HistoryWriter& w) {
        begun(w);
        w.BeginExceptions<InfoCounters>(1, 1);
        w.AppendException(4, Name("D"));  // past the snapshot's end
      },
      [&](HistoryWriter& w) {
        begun(w);
        w.BeginExceptions<InfoCounters>(1, 1);
        w.AppendException(2, Name("X"));  // record 3 lies past the names: it needs one
        w.BeginNames<UserCounters>(0);
      },
      [&](HistoryWriter& w) {
        begun(w);
        w.BeginExceptions<InfoCounters>(1, 1);
        w.AppendException(3, Name("C"));
        w.Finish();  // no USERS sections
      },
  };
  for (std::size_t i = 0; i < std::size(misuses); ++i) {
    EXPECT_TRUE(fails([&](ReplacementFile& out) {
      HistoryWriter writer(out, TwoSnapshotHeader());
      misuses[i](writer);
    })) << "misuse "
        << i;
  }
  // The same steps done right read back.
  auto out = files.BeginReplace("right.hist");
  HistoryWriter writer(*out, TwoSnapshotHeader());
  begun(writer);
  writer.BeginExceptions<InfoCounters>(1, 1);
  writer.AppendException(3, Name("C"));
  writer.BeginNames<UserCounters>(0);
  writer.BeginCounters<UserCounters>(1, 0);
  writer.BeginExceptions<UserCounters>(1, 0);
  writer.Finish();
  out->Commit();
  HistoryFile right(files.OpenRead("right.hist"), "right.hist");
  EXPECT_EQ(All(SnapshotStream<InfoCounters>(right, 1)).back().name, Name("C"));
  EXPECT_FALSE(files.files.count(kPath));
}

// A whole history copied writes back byte for byte; the newest snapshot's
// counters, kept as an older one's under a new number, read back as they were.
TEST(HistoryWriterTest, CopiesAHistoryAndAKeptSnapshotUnderItsNewNumber) {
  testing::MemoryFileSystem files;
  const std::string good = Write(files);
  HistoryFile old = OpenHistory(files, kPath);
  {
    auto out = files.BeginReplace("copy.hist");
    HistoryWriter writer(*out, old.header());
    CopyHistory(old, writer);
    writer.Finish(old.closing());
    out->Commit();
    EXPECT_EQ(files.files.at("copy.hist"), good);
  }
  // Next month the month is new: the week keeps snapshot 2, which becomes the
  // new file's first, and tonight's (no records) is the second.
  HistoryHeader header;
  header.snapshots = {{2026, 12, 21}, {2027, 1, 1}};
  header.period(Period::kWeek) = {{2026, 12, 21}, 1};
  header.period(Period::kMonth) = {{2027, 1, 1}, 2};
  header.period(Period::kYear) = {{2027, 1, 1}, 2};
  auto out = files.BeginReplace("next.hist");
  HistoryWriter writer(*out, header);
  writer.BeginNames<InfoCounters>(0);
  CopyCounters<InfoCounters>(old, 2, writer, 1);
  writer.BeginExceptions<InfoCounters>(1, 2);
  writer.AppendException(1, Name("SAM SYSOP"));
  writer.AppendException(2, Name("ANN NEW"));
  writer.BeginNames<UserCounters>(0);
  CopyCounters<UserCounters>(old, 2, writer, 1);
  writer.BeginExceptions<UserCounters>(1, 0);
  writer.Finish();
  out->Commit();
  HistoryFile next(files.OpenRead("next.hist"), "next.hist");
  const std::vector<SnapshotContents> written = TwoSnapshots();
  const auto info = All(SnapshotStream<InfoCounters>(next, 1));
  ASSERT_EQ(info.size(), written[1].info.size());
  for (std::size_t i = 0; i < info.size(); ++i) ExpectSame(info[i], written[1].info[i]);
  EXPECT_TRUE(All(SnapshotStream<UserCounters>(next, 1)).empty());
}

}  // namespace
}  // namespace podium
