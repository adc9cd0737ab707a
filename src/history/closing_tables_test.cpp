#include "history/closing_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "history/history_file.h"
#include "history/history_layout.h"
#include "history/history_writer.h"
#include "history/testing/history_test_support.h"
#include "platform/run_failure.h"

namespace podium {
namespace {

using testing::Name;

const std::string kPath = "podium.hist";

// The week and the year closed; the month not yet.
ClosingPeriods TwoClosedPeriods() {
  ClosingPeriods periods;
  ClosingTables& week = periods[0];
  week.closed = true;
  week.from = {2027, 1, 4};
  week.to = {2027, 1, 11};
  week.tables[0] = {{"1234", "Ann Alpha", "", ""}, {"12", "Bob Bravo", "", ""}};
  week.tables[6] = {{"7", "Eve Echo", "23:59", "01-10-27"}};
  ClosingTables& year = periods[2];
  year.closed = true;
  year.from = {2026, 1, 1};
  year.to = {2027, 1, 1};
  for (std::size_t place = 0; place < kClosingPlaces; ++place) {
    year.tables[2].push_back({std::to_string(1000000 - place), std::string(31, 'N'), "", ""});
  }
  return periods;
}

std::string Written(testing::MemoryFileSystem& files, const ClosingPeriods& closing) {
  HistoryHeader header;
  header.snapshots = {{2027, 1, 11}};
  header.period(Period::kWeek) = {{2027, 1, 11}, 1};
  header.citySnapshots = 1;
  auto out = files.BeginReplace(kPath);
  HistoryWriter writer(*out, header);
  testing::WriteFileSnapshots(
      writer, std::vector<std::vector<InfoSnapshotRecord>>{{{1, Name("ANN ALPHA"), {5, 6}}}});
  testing::WriteFileSnapshots(writer, std::vector<std::vector<UsersSnapshotRecord>>{{}});
  writer.Finish(closing);
  out->Commit();
  return files.files.at(kPath);
}

TEST(ClosingTablesTest, AHistoryKeepsTheClosedPeriodsTablesAndCopiesThemOn) {
  testing::MemoryFileSystem files;
  const ClosingPeriods closing = TwoClosedPeriods();
  const std::string bytes = Written(files, closing);
  HistoryFile history(files.OpenRead(kPath), kPath);
  EXPECT_EQ(history.closing(), closing);
  EXPECT_FALSE(history.closing()[1].closed);

  // A copy holds them as they were.
  auto out = files.BeginReplace("copy.hist");
  HistoryWriter writer(*out, history.header());
  CopyHistory(history, writer);
  writer.Finish(history.closing());
  out->Commit();
  EXPECT_EQ(files.files.at("copy.hist"), bytes);

  // More places than the file keeps, or a text wider than its field, is the
  // writer's misuse: the file would not read back.
  for (const auto& change : {+[](ClosingPeriods& c) {
                               c[2].tables[2].push_back({"1", "X", "", ""});
                             },
                             +[](ClosingPeriods& c) { c[0].tables[0][0].nameText += 'X'; }}) {
    ClosingPeriods bad = closing;
    bad[0].tables[0][0].nameText = std::string(31, 'A');
    change(bad);
    try {
      Written(files, bad);
      ADD_FAILURE() << "written";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), kInternalError);
    }
  }
}

TEST(ClosingTablesTest, DamagedRecordsFailNamingThePeriod) {
  using namespace history_layout;
  const std::vector<std::uint8_t> good = closing_codec::EncodeRecords(TwoClosedPeriods());
  ASSERT_EQ(good.size(), (1 + 2 + 1 + 1 + kClosingPlaces) * kClosingRecordLength);
  const std::size_t second = kClosingRecordLength;  // the week's first place
  struct Damage {
    const char* what;
    std::size_t offset;
    std::uint8_t value;
    const char* detail;
  };
  const Damage cases[] = {
      {"no such period", kClosingPeriodOffset, 3, "record 1 is of no period"},
      {"no such table", second + kClosingKindOffset, 8, "record 2 is of no period"},
      {"a place skipped", second + kClosingPlaceOffset, 1, "place of the week out of order"},
      {"a date on 30 February", kClosingFromOffset + kDateDayOffset, 30, "no calendar dates"},
      {"closed before it began", kClosingToOffset + kDateYearOffset, 0xe9, "no calendar dates"},
      {"a text longer than its field", second + kClosingNameOffset, 32, "text of the week"},
      {"a control byte in a name", second + kClosingNameOffset + 1, 0x1a, "text of the week"},
      {"an empty value", second + kClosingValueOffset, 0, "text of the week"},
      {"a byte past the texts", second + 90, 1, "record 2 is of no period"},
      {"a second dates record", 3 * kClosingRecordLength + kClosingKindOffset, kClosingDatesKind,
       "week's dates out of order"},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bytes = good;
    bytes[c.offset] = c.value;
    try {
      closing_codec::DecodeRecords(bytes, kPath);
      ADD_FAILURE() << "read";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), kPathFileAccess);
      EXPECT_NE(
          std::string(failure.what()).find(kPath + ": damaged history file: closing tables: "),
          std::string::npos);
      EXPECT_NE(std::string(failure.what()).find(c.detail), std::string::npos)
          << std::string(failure.what());
    }
  }
}

}  // namespace
}  // namespace podium
