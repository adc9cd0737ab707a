#include "bulletin/bulletin_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "bbsdata/proper_case_name.h"
#include "bbsdata/user_record.h"
#include "platform/run_failure.h"
#include "platform/testing/doubles.h"
#include "ranking/testing/text_candidates.h"

namespace podium {
namespace {

// A row is 82 bytes: the place in 4, a number right-aligned in 15, two blanks, a name in 25, then
// 7, 2 and 25 for the second pair, and the two bytes of the line end.
// TopCountSetsTheRowsOfEveryTable steps back by this length to find the last row.
constexpr const char* kEmptyRows[] = {
    "( 1)              0  (Slot Empty)                   0  (Slot Empty)             \r\n",
    "( 2)              0  (Slot Empty)                   0  (Slot Empty)             \r\n",
    "( 3)              0  (Slot Empty)                   0  (Slot Empty)             \r\n",
};

// The outputs of a run without period bulletins. The combined bulletin stands first here although
// it is renamed last, so this is not the publishing order.
const std::vector<std::string> kBulletins = {"BULLS/TOP.BLT", "podium.0", "podium.1", "podium.2",
                                             "podium.3"};

// Pads with blanks to the 25 characters of a name field; a longer name would be cut to that
// length.
std::string Name(std::string_view name) {
  std::string field(name);
  field.resize(25, ' ');
  return field;
}

// `value` is number text with its leading sign blank, as rank tables store it. `date` is year,
// month, day: "970101" is shown as 01/01/97.
void Insert(RankTables& tables, RankCategory category, std::string_view value,
            std::string_view name, std::string_view time = "", std::string_view date = "") {
  testing::InsertText(tables[category], value, Name(name), time, date);
}

// A run's outputs with one period's files and the history, as the run lists them.
std::vector<NamedOutput> OutputsWith(const Settings& settings, const std::string& period) {
  std::vector<NamedOutput> outputs = BulletinOutputs(settings);
  outputs.push_back({"--week bulletin", period});
  for (const std::string& topic : PeriodTopicPaths(period)) {
    outputs.push_back({"--week bulletin", topic});
  }
  outputs.push_back({"--history", "podium.hist"});
  return outputs;
}

// The slots reported when `times` tables of `places` slots are written: Repeated(2, 3) is 0, 1, 0,
// 1, 0, 1. Slots count from 0, while the places shown in the rows count from 1.
std::vector<int> Repeated(int places, int times) {
  std::vector<int> slots;
  for (int t = 0; t < times; ++t) {
    for (int i = 0; i < places; ++i) {
      slots.push_back(i);
    }
  }
  return slots;
}

// Counts complete line ends, so text after the last one adds nothing and an empty string gives 0.
std::size_t LineCount(const std::string& text) {
  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos;
       at = text.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines;
}

class BulletinWriterTest : public ::testing::Test {
 protected:
  BulletinWriterTest() {
    settings.firstAt = "@X0F";
    settings.thirdAt = "@X0E";
    settings.fifthAt = "@X0B";
    settings.readHead = "HDR/READ.HDR";
    settings.head = "HDR/UP.HDR";
    settings.downHead = "HDR/DOWN.HDR";
    settings.caller = "HDR/CALL.HDR";
    settings.foot = "HDR/FOOT.TXT";
    settings.bull = "BULLS/TOP.BLT";
    // The combined bulletin and the headers lie in these directories. The topic files have no
    // directory part and need no entry here.
    files.directories = {"HDR", "BULLS"};
    files.files[settings.readHead] = "Read header\r\n";
    files.files[settings.head] = "Upload header\r\n";
    files.files[settings.downHead] = "Download header\r\n";
    files.files[settings.caller] = "Caller header\r\n";
    files.files[settings.foot] = "Footer\r\n";
    // The seconds never show: headings give 09:05. The expected texts also rely on the clock's
    // date being 11-30-1996.
    clock.Set(9, 5, 12);
  }

  // Makes one run through the form of WriteBulletins without periods or history. The log is given
  // each failure code as its plain decimal number, which the expected log lines depend on.
  void Write(const RankTables& tables) {
    WriteBulletins(
        files, clock, settings, "Banner (Credit)", tables,
        [this](int slot) { printed.push_back(slot); },
        PublishLog{diagnostics, [](int code) { return std::to_string(code); }},
        [this] { ++commitPoints; });
  }

  // Runs the writer expecting it to fail with `code`.
  void WriteFailing(const RankTables& tables, int code) {
    try {
      Write(tables);
      // Reached when Write returns normally; without it a run that wrongly succeeded would pass.
      // An exception of another type is not caught here and fails the test by itself.
      ADD_FAILURE() << "no failure";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.code(), code) << failure.what();
    }
  }

  // Each old text holds its own path, so a later check also notices if one bulletin ended up under
  // another's name.
  void PlantOldBulletins() {
    for (const std::string& path : kBulletins) {
      files.files[path] = "old " + path + "\r\n";
    }
  }

  // Suits failures before the first rename, because it also demands that no commit was recorded
  // and no replacement is still pending. Tests that fail during the renames compare the contents
  // themselves.
  void ExpectOldBulletins() {
    for (const std::string& path : kBulletins) {
      EXPECT_EQ(files.files.at(path), "old " + path + "\r\n") << path;
    }
    EXPECT_TRUE(files.commits.empty());
    EXPECT_EQ(files.pendingReplacements, 0);
  }

  // Tells whether the run got as far as opening `path` for replacement, whatever became of that
  // replacement afterwards.
  bool Replaced(const std::string& path) const {
    for (const auto& open : files.opens) {
      if (open.path == path && open.kind == testing::MemoryFileSystem::OpenCall::kReplace) {
        return true;
      }
    }
    return false;
  }

  testing::MemoryFileSystem files;
  testing::ManualClock clock;
  Settings settings;
  std::vector<int> printed;
  testing::RecordingDiagnostics diagnostics;
  int commitPoints = 0;
};

TEST_F(BulletinWriterTest, AllTablesEmpty) {
  settings.topCount = 2;
  Write(RankTables(2));
  const std::string rows = std::string(kEmptyRows[0]) + kEmptyRows[1];
  EXPECT_EQ(files.files.at("BULLS/TOP.BLT"),
            "@X0F\r\n"
            "@X0FBanner (Credit)\r\n"
            "Top@X0E 2 @X0BCallers Ranked - Last Processed At 09:05 On 11-30-1996\r\n"
            "Read header\r\n" +
                rows + "Upload header\r\n" + rows + "Download header\r\n" + rows +
                "Caller header\r\n"
                "Footer\r\n");
  EXPECT_EQ(files.files.at("podium.0"), rows);
  EXPECT_EQ(files.files.at("podium.1"), rows);
  EXPECT_EQ(files.files.at("podium.2"), rows);
  // An empty callers table writes no "(Slot Empty)" rows, unlike the other three, so its topic
  // file is empty and the combined bulletin goes straight from the caller header to the footer.
  // Its two slots are still reported, hence four rounds below.
  EXPECT_EQ(files.files.at("podium.3"), "");
  EXPECT_EQ(printed, Repeated(2, 4));
  EXPECT_EQ(files.pendingReplacements, 0);
}

TEST_F(BulletinWriterTest, FilledTables) {
  settings.topCount = 3;
  files.files[settings.caller] = "";  // an empty header adds nothing
  RankTables tables(3);
  // The smaller number goes in first, so the expected order shows that 1,234,567 is moved above 12
  // by its value and not by its place in time or text.
  Insert(tables, RankCategory::kMessagesRead, " 12", "Al");
  Insert(tables, RankCategory::kMessagesRead, " 1234567", "John Smith");
  Insert(tables, RankCategory::kMessagesLeft, " 4321", "Mary Jones");
  Insert(tables, RankCategory::kUploadBytes, " 1234567890", "Bo");
  Insert(tables, RankCategory::kUploadCount, " 17", "Bo");
  Insert(tables, RankCategory::kDownloadCount, " 2", "Cy");
  Insert(tables, RankCategory::kTimesOn, " 5", "Mary Jones", "08:00", "970101");
  Insert(tables, RankCategory::kTimesOn, " 1234", "John Smith", "21:47", "961130");
  Write(tables);

  // The two halves of a row are ranked separately: the second row has a reader but an empty slot
  // for messages left. A name that ends a row loses its padding, while "(Slot Empty)" keeps its
  // blanks.
  const std::string table0 =
      "( 1)      1,234,567  John Smith                 4,321  Mary Jones\r\n"
      "( 2)             12  Al                             0  (Slot Empty)             \r\n" +
      std::string(kEmptyRows[2]);
  const std::string table1 = "( 1)  1,234,567,890  Bo                            17  Bo\r\n" +
                             std::string(kEmptyRows[1]) + kEmptyRows[2];
  const std::string table2 = "( 1)              0  (Slot Empty)                   2  Cy\r\n" +
                             std::string(kEmptyRows[1]) + kEmptyRows[2];
  // Two callers give two rows although there are three places; the third slot is reported but adds
  // no line.
  const std::string table3 =
      "( 1)          1,234  John Smith                    21:47 On 11/30/96\r\n"
      "( 2)              5  Mary Jones                    08:00 On 01/01/97\r\n";
  EXPECT_EQ(files.files.at("podium.0"), table0);
  EXPECT_EQ(files.files.at("podium.1"), table1);
  EXPECT_EQ(files.files.at("podium.2"), table2);
  EXPECT_EQ(files.files.at("podium.3"), table3);
  EXPECT_EQ(files.files.at("BULLS/TOP.BLT"),
            "@X0F\r\n"
            "@X0FBanner (Credit)\r\n"
            "Top@X0E 3 @X0BCallers Ranked - Last Processed At 09:05 On 11-30-1996\r\n"
            "Read header\r\n" +
                table0 + "Upload header\r\n" + table1 + "Download header\r\n" + table2 + table3 +
                "Footer\r\n");
  EXPECT_EQ(printed, Repeated(3, 4));
}

// The tables are given names as the files store them and show them in display
// form: the five bulletins must be byte for byte those of tables given every
// name in display form already, as ranking once was.
TEST_F(BulletinWriterTest, StoredNamesGiveTheBulletinsOfNamesInDisplayForm) {
  settings.topCount = 4;
  // The names include a double blank, an apostrophe, a leading digit, bytes above 127, mixed case
  // and an empty name. Two are exactly 25 characters long, one of them with its last word starting
  // in the last column.
  const char* const stored[] = {"MARY ANN VAN DYKE",
                                "JOHN  SMITH",
                                "O'BRIEN",
                                "1ST USER",
                                "J\x81RGEN M\x81LLER",
                                "ABCDEFGHIJKLMNOPQRSTUVW Y",
                                "ABCDEFGHIJKLMNOPQRSTUVWXY",
                                "mixed Case",
                                ""};
  RankTables asStored(4);
  RankTables shown(4);
  for (std::size_t i = 0; i < std::size(stored); ++i) {
    UserRecord user;
    user.name.fill(' ');
    std::copy_n(stored[i], std::strlen(stored[i]), user.name.begin());
    // The last digit of the time is the index of the name, so a caller row shows which user it
    // came from even where counts are equal.
    user.lastTimeOn = {'2', '1', ':', '0', char('0' + i)};
    user.lastDateOn = {'9', '6', '1', '1', '3', '0'};
    // For example, names 3 and 7 both get 13 and names 2 and 6 both get 12, so the four places go
    // to 3, 7, 2, 6.
    user.timesOn = static_cast<std::uint16_t>(10 + i % 4);  // ties keep the earlier name
    // Uploads rise and downloads fall with the index, so one list keeps taking better entries
    // while the other gets its best first. With four places they end as names 8 to 5 and names 0
    // to 3.
    user.uploads = static_cast<std::uint16_t>(i);
    user.downloads = static_cast<std::uint16_t>(100 - i);
    user.uploadBytes = 1000.5 * static_cast<double>(i);
    user.downloadBytes = 3e6 - static_cast<double>(i);
    InfoUserRecord info;
    info.name = user.name;
    info.messagesRead = static_cast<double>(i % 3);
    info.messagesLeft = static_cast<double>(20 - i);
    // The stored form must be ranked before ProperCaseName changes the same records in place;
    // otherwise both sets of tables would hold display names and the comparison would prove
    // nothing.
    RankUsersRecord(asStored, user, 0);
    RankInfoRecord(asStored, info);
    ProperCaseName(user.name);
    ProperCaseName(info.name);
    RankUsersRecord(shown, user, 0);
    RankInfoRecord(shown, info);
  }
  Write(shown);
  // A copy, because the second run replaces the same files.
  const auto expected = files.files;
  // Guards against an empty comparison: the display form must really have reached the bulletin,
  // and it differs from the stored "MARY ANN VAN DYKE".
  ASSERT_NE(expected.at("BULLS/TOP.BLT").find("Mary Ann van dyke"), std::string::npos);
  Write(asStored);
  for (const std::string& path : kBulletins) {
    EXPECT_EQ(files.files.at(path), expected.at(path)) << path;
  }
}

TEST_F(BulletinWriterTest, TopCountSetsTheRowsOfEveryTable) {
  // A fraction in the top count is kept in the heading but cut for the rows: 12.5 is shown as 12.5
  // and gives 12 places.
  const struct {
    double topCount;
    int rows;
    const char* heading;
    const char* lastPlace;
  } cases[] = {
      {1, 1, "Top@X0E 1 @X0B", "( 1)"},
      {12.5, 12, "Top@X0E 12.5 @X0B", "(12)"},
      {50, 50, "Top@X0E 50 @X0B", "(50)"},
  };
  for (const auto& c : cases) {
    settings.topCount = c.topCount;
    printed.clear();
    RankTables tables(c.topCount);
    Insert(tables, RankCategory::kTimesOn, " 1", "Al", "10:00", "960101");
    Write(tables);
    const std::string& topic = files.files.at("podium.0");
    EXPECT_EQ(LineCount(topic), static_cast<std::size_t>(c.rows)) << c.topCount;
    EXPECT_EQ(topic.substr(0, 4), "( 1)") << c.topCount;
    // Both halves of podium.0 are empty in this test, so its last row is a full 82 bytes and its
    // place number starts that far from the end.
    EXPECT_EQ(topic.substr(topic.size() - 82, 4), c.lastPlace) << c.topCount;
    EXPECT_EQ(files.files.at("podium.2"), topic) << c.topCount;
    // One caller was inserted, so this file has one line however many places there are.
    EXPECT_EQ(LineCount(files.files.at("podium.3")), 1u) << c.topCount;
    EXPECT_NE(files.files.at("BULLS/TOP.BLT").find(c.heading), std::string::npos) << c.topCount;
    EXPECT_EQ(printed, Repeated(c.rows, 4)) << c.topCount;
  }
}

TEST_F(BulletinWriterTest, HeadingTimeIsRoundedToTheSecond) {
  // The fourth argument is hundredths: 9:59:59.70 becomes 10:00:00 before the seconds are dropped,
  // where plain cutting would show 09:59.
  clock.Set(9, 59, 59, 70);
  Write(RankTables(10));
  EXPECT_NE(files.files.at("BULLS/TOP.BLT").find("Processed At 10:00 On 11-30-1996\r\n"),
            std::string::npos);
}

TEST_F(BulletinWriterTest, EveryRunRewritesEveryFileWhole) {
  PlantOldBulletins();
  // Much longer than the new content, which is empty, so any old bytes left behind would show.
  files.files["podium.3"] = std::string(10000, 'x');
  settings.topCount = 2;
  Write(RankTables(2));
  const std::map<std::string, std::string> first = files.files;
  EXPECT_EQ(files.files.at("podium.3"), "");
  Write(RankTables(2));
  EXPECT_EQ(files.files, first);
}

// The footer comes after the last table in the combined bulletin, which makes this a failure as
// late as a missing input can cause, with the topic files already written but not yet renamed.
TEST_F(BulletinWriterTest, MissingFooterLeavesEveryEarlierBulletinAsItWas) {
  PlantOldBulletins();
  files.files.erase(settings.foot);
  settings.topCount = 3;
  WriteFailing(RankTables(3), kFileNotFound);
  ExpectOldBulletins();
  // The slots of all four tables were shown before the footer was missed.
  EXPECT_EQ(printed, Repeated(3, 4));
}

// The missing header is the upload one, which belongs to the second table. It is needed before
// that table's topic file is opened, so one round of slots is reported, podium.0 has been opened
// and podium.1 has not.
TEST_F(BulletinWriterTest, MissingHeaderFailsAtItsTable) {
  PlantOldBulletins();
  files.files.erase(settings.head);
  settings.topCount = 3;
  WriteFailing(RankTables(3), kFileNotFound);
  ExpectOldBulletins();
  EXPECT_EQ(printed, Repeated(3, 1));
  EXPECT_TRUE(Replaced("podium.0"));
  EXPECT_FALSE(Replaced("podium.1"));
}

TEST_F(BulletinWriterTest, FullDiskLeavesEveryEarlierBulletinAsItWas) {
  PlantOldBulletins();
  // Ten empty rows take 820 bytes in one topic file, so this limit is exceeded well before the
  // bulletins are complete.
  files.LimitWrites(100);
  WriteFailing(RankTables(10), kDiskFull);
  ExpectOldBulletins();
}

// The combined bulletin is opened first, so its missing directory ends the run after a single
// open, with no slot reported.
TEST_F(BulletinWriterTest, MissingBulletinDirectoryFailsBeforeAnythingElse) {
  PlantOldBulletins();
  files.directories.erase("BULLS");
  WriteFailing(RankTables(10), kPathNotFound);
  ExpectOldBulletins();
  EXPECT_TRUE(printed.empty());
  EXPECT_EQ(files.opens.size(), 1u);
}

TEST_F(BulletinWriterTest, HeldTopicFileLeavesEveryEarlierBulletinAsItWas) {
  PlantOldBulletins();
  files.FailOpen("podium.2", kPermissionDenied);
  WriteFailing(RankTables(10), kPermissionDenied);
  ExpectOldBulletins();
  // Two tables of ten slots were finished before the third table's file could not be opened.
  EXPECT_EQ(printed, Repeated(10, 2));
}

// Publishing is all five or none: a failure at any step before or during the
// renames leaves every old bulletin under its name.
TEST_F(BulletinWriterTest, AFailingStepOfPublishingLeavesAllFiveOld) {
  using Step = testing::PublishStep;
  struct Case {
    const char* what;
    std::string path;
    Step step;
    int code;
    int commitPoints;  // whether the run got as far as its commit point
  };
  // Renames go from podium.0 to podium.3 and then to the combined bulletin, so podium.2 is the
  // third and BULLS/TOP.BLT the last. Sealing and keeping the old files come before the commit
  // point and expect 0; the renames and the directory sync come after it and expect 1.
  const Case cases[] = {
      {"the third of five renames", "podium.2", Step::kInstall, kPathFileAccess, 1},
      {"the last rename", "BULLS/TOP.BLT", Step::kInstall, kDeviceIoError, 1},
      {"a directory sync after every rename", "podium.3", Step::kSyncDirectory, kDeviceIoError, 1},
      {"keeping an old file (an immutable one)", "podium.1", Step::kKeepOld, kPathFileAccess, 0},
      {"sealing (a full disk)", "BULLS/TOP.BLT", Step::kSeal, kDiskFull, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh file system drops the failure planted for the previous case, but also the fixture's
    // directories and headers, so these are set up again.
    files = testing::MemoryFileSystem();
    files.directories = {"HDR", "BULLS"};
    for (const char* header :
         {"HDR/READ.HDR", "HDR/UP.HDR", "HDR/DOWN.HDR", "HDR/CALL.HDR", "HDR/FOOT.TXT"}) {
      files.files[header] = "header\r\n";
    }
    PlantOldBulletins();
    commitPoints = 0;
    diagnostics.lines.clear();
    files.FailStep(c.path, c.step, c.code);
    WriteFailing(RankTables(10), c.code);
    for (const std::string& path : kBulletins) {
      EXPECT_EQ(files.files.at(path), "old " + path + "\r\n") << path;
    }
    EXPECT_EQ(commitPoints, c.commitPoints);
    // The log stays empty when the old files could be put back; the thrown failure alone reports
    // the problem.
    EXPECT_TRUE(diagnostics.lines.empty());
  }
}

// The failure hits the fourth rename, when podium.0 is already in place. With no old file to put
// back, undoing that rename means removing the new one.
TEST_F(BulletinWriterTest, ABulletinThatDidNotExistIsRemovedAgainWhenPublishingFails) {
  PlantOldBulletins();
  files.files.erase("podium.0");
  files.FailStep("podium.3", testing::PublishStep::kInstall, kPathFileAccess);
  WriteFailing(RankTables(10), kPathFileAccess);
  EXPECT_FALSE(files.files.contains("podium.0"));
  EXPECT_EQ(files.files.at("podium.1"), "old podium.1\r\n");
}

TEST_F(BulletinWriterTest, WhenPuttingBackFailsTooTheLogNamesExactlyTheNewFiles) {
  PlantOldBulletins();
  files.FailStep("podium.3", testing::PublishStep::kInstall, kPathFileAccess);
  files.FailStep("podium.1", testing::PublishStep::kPutBack, kDeviceIoError);
  WriteFailing(RankTables(10), kPathFileAccess);
  EXPECT_NE(files.files.at("podium.1"), "old podium.1\r\n");
  EXPECT_EQ(files.files.at("podium.0"), "old podium.0\r\n");
  EXPECT_EQ(files.files.at("podium.2"), "old podium.2\r\n");
  EXPECT_EQ(diagnostics.lines,
            std::vector<std::string>{
                "75: putting back the old bulletins failed, these are new: podium.1"});
}

// The callback may throw a type of its own: it passes through WriteBulletins unchanged, and since
// no rename has happened yet, the old bulletins stay and the pending replacements are dropped.
TEST_F(BulletinWriterTest, AnEndAtTheCommitPointPublishesNothing) {
  PlantOldBulletins();
  struct Ended {};
  EXPECT_THROW(WriteBulletins(
                   files, clock, settings, "Banner", RankTables(10), [](int) {},
                   PublishLog{diagnostics, [](int code) { return std::to_string(code); }},
                   [] { throw Ended{}; }),
               Ended);
  ExpectOldBulletins();
}

TEST_F(BulletinWriterTest, PeriodBulletinsFollowTheFiveAndTheHistoryIsPublishedLast) {
  settings.topCount = 2;
  files.directories = {"HDR", "BULLS", "WEEK"};
  RankTables allTime(2);
  RankTables week(2);
  Insert(allTime, RankCategory::kTimesOn, " 900", "Old Timer", "08:00", "970101");
  Insert(week, RankCategory::kTimesOn, " 3", "New Caller", "21:47", "961130");
  const PeriodBulletins periods[] = {{"WEEK/WEEK.BLT", "--week bulletin", " This Week", &week, {}}};
  const std::vector<NamedOutput> outputs = OutputsWith(settings, "WEEK/WEEK.BLT");
  auto history = files.BeginReplace("podium.hist");
  history->Write("history bytes");
  ReplacementFile* const also[] = {history.get()};
  WriteBulletins(
      files, clock, settings, "Banner (Credit)", allTime, periods, outputs, also,
      [this](int slot) { printed.push_back(slot); },
      PublishLog{diagnostics, [](int code) { return std::to_string(code); }},
      [this] { ++commitPoints; });

  const std::string rows = std::string(kEmptyRows[0]) + kEmptyRows[1];
  const std::string weekCallers =
      "( 1)              3  New Caller                    21:47 On 11/30/96\r\n";
  EXPECT_EQ(files.files.at("WEEK/WEEK.BLT"),
            "@X0F\r\n"
            "@X0FBanner (Credit)\r\n"
            "Top@X0E 2 @X0BCallers Ranked This Week - Last Processed At 09:05 On 11-30-1996\r\n"
            "Read header\r\n" +
                rows + "Upload header\r\n" + rows + "Download header\r\n" + rows +
                "Caller header\r\n" + weekCallers + "Footer\r\n");
  for (const char* topic : {"WEEK/WEEK.BLT.0", "WEEK/WEEK.BLT.1", "WEEK/WEEK.BLT.2"}) {
    EXPECT_EQ(files.files.at(topic), rows) << topic;
  }
  EXPECT_EQ(files.files.at("WEEK/WEEK.BLT.3"), weekCallers);
  EXPECT_NE(files.files.at("podium.3").find("Old Timer"), std::string::npos);
  EXPECT_EQ(files.files.at("BULLS/TOP.BLT").find("This Week"), std::string::npos);
  EXPECT_EQ(files.files.at("podium.hist"), "history bytes");
  EXPECT_EQ(printed, Repeated(2, 8));
  EXPECT_EQ(commitPoints, 1);
  const std::vector<std::string> order = {"podium.0",        "podium.1",        "podium.2",
                                          "podium.3",        "BULLS/TOP.BLT",   "WEEK/WEEK.BLT.0",
                                          "WEEK/WEEK.BLT.1", "WEEK/WEEK.BLT.2", "WEEK/WEEK.BLT.3",
                                          "WEEK/WEEK.BLT",   "podium.hist"};
  EXPECT_EQ(files.commits, order);
}

TEST_F(BulletinWriterTest, APeriodBulletinThatFailsLeavesEveryFileAndTheHistoryOld) {
  PlantOldBulletins();
  files.files["podium.hist"] = "old history";
  files.files["WEEK.BLT"] = "old week";
  RankTables week(10);
  const PeriodBulletins periods[] = {{"WEEK.BLT", "--week bulletin", " This Week", &week, {}}};
  const std::vector<NamedOutput> outputs = OutputsWith(settings, "WEEK.BLT");
  struct Case {
    const char* what;
    std::string path;
    testing::PublishStep step;
  };
  const Case cases[] = {
      {"a period topic file", "WEEK.BLT.2", testing::PublishStep::kInstall},
      {"the history, renamed last", "podium.hist", testing::PublishStep::kInstall},
      {"the history's seal", "podium.hist", testing::PublishStep::kSeal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files.stepFailures.clear();
    files.commits.clear();
    files.FailStep(c.path, c.step, kPathFileAccess);
    auto history = files.BeginReplace("podium.hist");
    history->Write("new history");
    ReplacementFile* const also[] = {history.get()};
    EXPECT_THROW(
        WriteBulletins(
            files, clock, settings, "Banner", RankTables(10), periods, outputs, also, [](int) {},
            PublishLog{diagnostics, [](int code) { return std::to_string(code); }}, [] {}),
        RunFailure);
    history.reset();
    for (const std::string& path : kBulletins) {
      EXPECT_EQ(files.files.at(path), "old " + path + "\r\n") << path;
    }
    EXPECT_EQ(files.files.at("WEEK.BLT"), "old week");
    EXPECT_FALSE(files.files.contains("WEEK.BLT.0"));
    EXPECT_EQ(files.files.at("podium.hist"), "old history");
    EXPECT_EQ(files.pendingReplacements, 0);
  }
}

// Five files are replaced but the message is logged once, and it does not stop the publishing.
TEST_F(BulletinWriterTest, AnOwnerThatCannotBeKeptIsLoggedOnceAndTheRunGoesOn) {
  PlantOldBulletins();
  files.ownerNotKept = "podium.0 was owned by user 1000";
  Write(RankTables(10));
  EXPECT_EQ(diagnostics.lines,
            std::vector<std::string>{"owner or group of a replaced bulletin not kept: "
                                     "podium.0 was owned by user 1000"});
  EXPECT_NE(files.files.at("podium.0"), "old podium.0\r\n");
  EXPECT_EQ(commitPoints, 1);
}

// Publishing goes by the run's list of outputs: a file written but left off
// it (an output added without its line in the list) is refused before anything
// is sealed, and every bulletin stays old.
TEST_F(BulletinWriterTest, AFileThatIsNotOneOfTheRunsOutputsIsNeverPublished) {
  PlantOldBulletins();
  files.files["podium.hist"] = "old history";
  auto history = files.BeginReplace("podium.hist");
  history->Write("new history");
  ReplacementFile* const also[] = {history.get()};
  const std::vector<NamedOutput> outputs = BulletinOutputs(settings);
  try {
    WriteBulletins(
        files, clock, settings, "Banner", RankTables(10), {}, outputs, also, [](int) {},
        PublishLog{diagnostics, [](int code) { return std::to_string(code); }},
        [this] { ++commitPoints; });
    ADD_FAILURE() << "published";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), kInternalError);
    EXPECT_EQ(std::string(failure.what())
                  .rfind("podium.hist: written, but not one of the run's "
                         "outputs",
                         0),
              0u)
        << failure.what();
  }
  history.reset();
  EXPECT_EQ(commitPoints, 0);
  EXPECT_TRUE(files.commits.empty());
  ExpectOldBulletins();
  EXPECT_EQ(files.files.at("podium.hist"), "old history");
}

}  // namespace
}  // namespace podium
