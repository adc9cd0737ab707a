// Forty nights of a BBS whose callers call, upload, download and read and
// leave messages every day (bbsgen --advance-day), each night followed by a
// run of the real program on that date, its clock moved there by faketime. The
// nights cross Mondays, a month's end and a year's end. Every night's week,
// month and year bulletins are checked against figures this test adds up from
// bbsgen's own daily increments: what each counter grew by since the first
// run of the period, ranked by the all-time tables' rules. On a BBS with
// fewer users than places, where every user is in every table, the figures
// every period showed also add up to what each user grew by over all the
// nights: every call and message counts in exactly one week, month and year.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bbsdata/record_layout.h"
#include "support/batch_run.h"
#include "support/bbs_directory.h"
#include "support/period_bulletins.h"

namespace podium {
namespace {

namespace chrono = std::chrono;
namespace layout = podium::layout;
using testing::BbsDirectory;
using testing::Period;
using testing::Place;

constexpr int kTopCount = 10;           // bbsgen's podium.cfg unless told otherwise
constexpr int kDownloadBarLevel = 100;  // its SLtoEXC
constexpr long kUsers = 300;
const std::string kTools = PODIUM_TOOLS_DIR;

// What one record's counters grew by.
struct Growth {
  double calls = 0, uploads = 0, downloads = 0, uploadBytes = 0, downloadBytes = 0;
  double read = 0, left = 0;
  bool leftOut = false;  // a moved record of a shared name: in no table
};

// What every record of each file grew by.
struct RecordsGrowth {
  std::vector<Growth> users, info;
};

// The fields of a USERS record the tables' rules and rows need.
struct UserFacts {
  std::string name;  // capitals, trailing blanks removed
  std::string city;  // as stored, 24 bytes
  bool deleted = false;
  int level = 0;
  std::string lastCall;  // "hh:mm On mm/dd/yy"
};

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool Excluded(const std::string& name) {
  // bbsgen's Exc lines: the SysOp, GUEST and three empty ones (blank names).
  return name == "SAM SYSOP" || name == "GUEST" || name.empty();
}

std::vector<UserFacts> ReadUsers(const BbsDirectory& bbs) {
  const std::string bytes = bbs.Read("USERS");
  std::vector<UserFacts> users;
  for (std::size_t at = 0; at + layout::kUsersRecordLength <= bytes.size();
       at += layout::kUsersRecordLength) {
    UserFacts user;
    user.name = Trimmed(bytes.substr(at + layout::kNameOffset, layout::kNameWidth));
    user.city = bytes.substr(at + layout::kCityOffset, layout::kCityWidth);
    user.deleted = bytes[at + layout::kDeleteFlagOffset] == 'Y';
    user.level = static_cast<unsigned char>(bytes[at + layout::kSecurityLevelOffset]);
    const std::string date = bytes.substr(at + layout::kLastDateOnOffset, 6);
    user.lastCall = bytes.substr(at + layout::kLastTimeOnOffset, 5) + " On " + date.substr(2, 2) +
                    "/" + date.substr(4, 2) + "/" + date.substr(0, 2);
    users.push_back(user);
  }
  return users;
}

std::vector<std::string> ReadInfoNames(const BbsDirectory& bbs) {
  const std::string bytes = bbs.Read("USERS.INF");
  const auto u16 = [&](std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
  };
  const std::size_t tpas = u16(layout::kTpaCountOffset);
  const std::size_t length = u16(layout::kRecordLengthOffset);
  std::vector<std::string> names;
  for (std::size_t at = layout::kInfoHeaderLength + tpas * layout::kTpaSectionLength;
       at + length <= bytes.size(); at += length) {
    names.push_back(Trimmed(bytes.substr(at, layout::kInfoNameWidth)));
  }
  return names;
}

// One period's side of the test: what it asks, and what every record grew by
// since the run that took its snapshot.
struct PeriodModel {
  Period period;
  std::string option, bulletin, heading;
  std::optional<chrono::year_month_day> snapshotPeriod;  // the period its snapshot is of
  std::vector<Growth> users, info;
  testing::FileStates files;  // its five bulletins as the last run that asked wrote them
  // The day of the run that took its snapshot.
  std::optional<chrono::year_month_day> firstRun;
  // Once a period has ended: its final tables' model, read back on every
  // later night, the BBS's records as the run that closed it read them, and
  // its heading's dates.
  std::vector<PeriodModel> last;  // none or one
  std::vector<UserFacts> lastUsers;
  std::vector<std::string> lastInfoNames;
  std::string headingEnd;  // empty: " - Last Processed At ..."
};

std::vector<std::string> BulletinFiles(const std::string& path) {
  return {path, path + ".0", path + ".1", path + ".2", path + ".3"};
}

// bbsgen --advance-day for `day` (with --min-callers when `minCallers` is
// set); every period's growth gains the day's, and so does `total` when given.
// `callers` gets the 0-based records that called.
void AdvanceDay(const BbsDirectory& bbs, chrono::year_month_day day,
                std::vector<PeriodModel>& periods, long minCallers = 0,
                std::vector<std::size_t>* callers = nullptr, RecordsGrowth* total = nullptr) {
  const std::string increments = bbs.path().string() + ".increments";
  const std::string command =
      testing::ShellQuoted(kTools + "/bbsgen") + " --dir " +
      testing::ShellQuoted(bbs.path().string()) + " --seed 20 --advance-day " +
      testing::IsoDate(day) + " --increments " + testing::ShellQuoted(increments) +
      (minCallers > 0 ? " --min-callers " + std::to_string(minCallers) : "");
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(increments);
  std::string line;
  int changed = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string file;
    std::size_t record = 0;
    words >> file >> record;
    Growth day;
    if (file == "users") {
      words >> day.calls >> day.uploads >> day.downloads >> day.uploadBytes >> day.downloadBytes;
    } else {
      ASSERT_EQ(file, "info") << line;
      words >> day.read >> day.left;
    }
    ASSERT_TRUE(words && record >= 1 && record <= periods.front().users.size()) << line;
    ++changed;
    if (callers && day.calls > 0) callers->push_back(record - 1);
    std::vector<std::vector<Growth>*> models;
    for (PeriodModel& model : periods)
      models.push_back(file == "users" ? &model.users : &model.info);
    if (total) models.push_back(file == "users" ? &total->users : &total->info);
    for (std::vector<Growth>* model : models) {
      Growth& grown = (*model)[record - 1];
      grown.calls += day.calls;
      grown.uploads += day.uploads;
      grown.downloads += day.downloads;
      grown.uploadBytes += day.uploadBytes;
      grown.downloadBytes += day.downloadBytes;
      grown.read += day.read;
      grown.left += day.left;
    }
  }
  EXPECT_GT(changed, 0) << "a day with no calls proves nothing";
  std::remove(increments.c_str());
}

// The candidates of one statistic: every record that the all-time rules let
// into its table, with what it grew by.
template <typename Figure>
std::vector<Place> UsersCandidates(const PeriodModel& model, const std::vector<UserFacts>& users,
                                   Figure figure, bool downloads, bool withLastCall) {
  std::vector<Place> candidates;
  for (std::size_t k = 0; k < users.size(); ++k) {
    const UserFacts& user = users[k];
    if (user.deleted || Excluded(user.name) || (downloads && user.level >= kDownloadBarLevel) ||
        model.users[k].leftOut) {
      continue;
    }
    candidates.push_back(
        Place{figure(model.users[k]), withLastCall ? user.name + " " + user.lastCall : user.name});
  }
  return candidates;
}

template <typename Figure>
std::vector<Place> InfoCandidates(const PeriodModel& model, const std::vector<std::string>& names,
                                  Figure figure) {
  std::vector<Place> candidates;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (!Excluded(names[k]) && !model.info[k].leftOut) {
      candidates.push_back(Place{figure(model.info[k]), names[k]});
    }
  }
  return candidates;
}

std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

// `users` and `infoNames`: the records as the run that ranked the tables read
// them (tonight's when not given).
void CheckPeriodBulletins(const BbsDirectory& bbs, const PeriodModel& model,
                          chrono::year_month_day day, const std::string& night, int topCount,
                          std::vector<UserFacts> users = {},
                          std::vector<std::string> infoNames = {}) {
  if (users.empty()) users = ReadUsers(bbs);
  if (infoNames.empty()) infoNames = ReadInfoNames(bbs);
  const std::string what = night + " " + model.option;
  const std::string combined = bbs.Read(model.bulletin);
  const std::vector<std::string> lines = CrLfLines(combined);
  ASSERT_GE(lines.size(), 3u) << what;
  // The date shows that the clock podium reads is the one faketime moved.
  EXPECT_EQ(
      lines[2],
      "Top@X0E " + std::to_string(topCount) + " @X0BCallers Ranked " + model.heading +
          (model.headingEnd.empty() ? " - Last Processed At 23:50 On " + testing::BulletinDate(day)
                                    : model.headingEnd))
      << what;
  std::string topics[4];
  for (int k = 0; k < 4; ++k) {
    topics[k] = bbs.Read(model.bulletin + "." + std::to_string(k));
    EXPECT_NE(combined.find(topics[k]), std::string::npos) << what << " table " << k;
  }
  const auto table0 = testing::ReadTwoColumnTable(topics[0], topCount);
  const auto table1 = testing::ReadTwoColumnTable(topics[1], topCount);
  const auto table2 = testing::ReadTwoColumnTable(topics[2], topCount);
  const auto callers = testing::ReadCallersTable(topics[3], topCount);
  testing::ExpectTopPlaces(InfoCandidates(model, infoNames, [](const Growth& g) { return g.read; }),
                           table0.left, topCount, what + " messages read");
  testing::ExpectTopPlaces(InfoCandidates(model, infoNames, [](const Growth& g) { return g.left; }),
                           table0.right, topCount, what + " messages left");
  testing::ExpectTopPlaces(
      UsersCandidates(
          model, users, [](const Growth& g) { return g.uploadBytes; }, false, false),
      table1.left, topCount, what + " bytes uploaded");
  testing::ExpectTopPlaces(
      UsersCandidates(
          model, users, [](const Growth& g) { return g.uploads; }, false, false),
      table1.right, topCount, what + " uploads");
  testing::ExpectTopPlaces(
      UsersCandidates(
          model, users, [](const Growth& g) { return g.downloadBytes; }, true, false),
      table2.left, topCount, what + " bytes downloaded");
  testing::ExpectTopPlaces(
      UsersCandidates(
          model, users, [](const Growth& g) { return g.downloads; }, true, false),
      table2.right, topCount, what + " downloads");
  testing::ExpectTopPlaces(UsersCandidates(
                               model, users, [](const Growth& g) { return g.calls; }, false, true),
                           callers, topCount, what + " callers");
}

std::uint16_t LoadU16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}
void StoreLittleEndian(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

std::size_t InfoRecordsStart(const std::string& info) {
  return layout::kInfoHeaderLength +
         LoadU16(info, layout::kTpaCountOffset) * layout::kTpaSectionLength;
}

// The users whose counters the SysOp resets (0-based records).
struct Resets {
  std::size_t uploader = 0, reader = 0;
};

// The SysOp resets the upload counters of the month's busiest uploader whose
// count is at least `uploadsFrom`, and the messages read of the month's
// busiest reader with at least `readFrom`: what they show after stays below
// their snapshot values (the thresholds are far above what a few days add),
// so from then on every period counts their present values, and they leave
// the places they held.
void ResetCounters(const BbsDirectory& bbs, std::vector<PeriodModel>& periods, int uploadsFrom,
                   int readFrom, Resets& reset) {
  std::string users = bbs.Read("USERS");
  const std::vector<Growth>& month = periods[1].users;
  std::size_t uploader = 0;
  for (std::size_t k = 1; (k + 1) * layout::kUsersRecordLength <= users.size(); ++k) {
    if (LoadU16(users, k * 400 + layout::kUploadsOffset) >= uploadsFrom &&
        (uploader == 0 || month[k].uploads > month[uploader].uploads)) {
      uploader = k;
    }
  }
  ASSERT_GT(month[uploader].uploads, 0) << "no uploader to reset";
  StoreLittleEndian(users, uploader * 400 + layout::kUploadsOffset, 0, 2);
  StoreLittleEndian(users, uploader * 400 + layout::kUploadBytesOffset, 0, 4);  // MBF zero
  StoreLittleEndian(users, uploader * 400 + layout::kUploadBytesOffset + 4, 0, 4);
  bbs.Write("USERS", users);

  std::string info = bbs.Read("USERS.INF");
  const std::size_t first = InfoRecordsStart(info);
  const std::size_t length = LoadU16(info, layout::kRecordLengthOffset);
  const auto read = [&](std::size_t k) {
    const std::size_t at = first + k * length + layout::kMessagesReadOffset;
    return static_cast<std::uint32_t>(static_cast<unsigned char>(info[at])) |
           static_cast<std::uint32_t>(LoadU16(info, at + 1)) << 8;  // below 2^24 here
  };
  std::size_t reader = 0;
  for (std::size_t k = 1; first + (k + 1) * length <= info.size(); ++k) {
    if (read(k) >= static_cast<std::uint32_t>(readFrom) &&
        (reader == 0 || periods[1].info[k].read > periods[1].info[reader].read)) {
      reader = k;
    }
  }
  ASSERT_GT(periods[1].info[reader].read, 0) << "no reader to reset";
  StoreLittleEndian(info, first + reader * length + layout::kMessagesReadOffset, 0, 4);
  bbs.Write("USERS.INF", info);
  for (PeriodModel& model : periods) {
    model.users[uploader].uploads = 0;
    model.users[uploader].uploadBytes = 0;
    model.info[reader].read = 0;
  }
  reset = Resets{uploader, reader};
}

// A newcomer joins with counters of his own (brought over from another BBS,
// say): he is in no snapshot yet, so each period counts all of them.
void AddNewcomer(const BbsDirectory& bbs, std::vector<PeriodModel>& periods) {
  std::string users = bbs.Read("USERS");
  std::string record = users.substr(400, 400);
  const std::string name = "NEWCOMER NUMBER ONE";
  record.replace(layout::kNameOffset, layout::kNameWidth,
                 name + std::string(layout::kNameWidth - name.size(), ' '));
  record[layout::kDeleteFlagOffset] = 'N';
  record[layout::kSecurityLevelOffset] = 20;
  StoreLittleEndian(record, layout::kTimesOnOffset, 250, 2);
  StoreLittleEndian(record, layout::kUploadsOffset, 70, 2);
  StoreLittleEndian(record, layout::kDownloadsOffset, 90, 2);
  StoreLittleEndian(record, layout::kUploadBytesOffset, 0, 4);
  StoreLittleEndian(record, layout::kUploadBytesOffset + 4, 0, 4);
  StoreLittleEndian(record, layout::kDownloadBytesOffset, 0, 4);
  StoreLittleEndian(record, layout::kDownloadBytesOffset + 4, 0, 4);
  bbs.Write("USERS", users + record);

  std::string info = bbs.Read("USERS.INF");
  const std::size_t first = InfoRecordsStart(info);
  const std::size_t length = LoadU16(info, layout::kRecordLengthOffset);
  ASSERT_EQ((info.size() - first) % length, 0u);
  std::string entry = info.substr(first + length, length);
  entry.replace(layout::kInfoNameOffset, layout::kInfoNameWidth,
                name + std::string(layout::kInfoNameWidth - name.size(), ' '));
  StoreLittleEndian(entry, layout::kMessagesReadOffset, 800, 4);
  StoreLittleEndian(entry, layout::kMessagesLeftOffset, 60, 4);
  bbs.Write("USERS.INF", info + entry);
  for (PeriodModel& model : periods) {
    Growth whole;
    whole.calls = 250;
    whole.uploads = 70;
    whole.downloads = 90;
    whole.read = 800;
    whole.left = 60;
    model.users.push_back(whole);
    model.info.push_back(whole);
  }
}

// The seven figures of one user, in the order of the tables: messages read
// and left, bytes uploaded and uploads, bytes downloaded and downloads, calls.
constexpr int kStatistics = 7;
using Figures = std::array<double, kStatistics>;
const char* const kStatisticNames[kStatistics] = {
    "messages read",    "messages left", "bytes uploaded", "uploads",
    "bytes downloaded", "downloads",     "calls"};
constexpr int kRead = 0, kLeft = 1, kUploadBytes = 2, kUploads = 3, kDownloadBytes = 4,
              kDownloads = 5, kCalls = 6;

Figures FiguresOf(const Growth& user, const Growth& info) {
  return {info.read,          info.left,      user.uploadBytes, user.uploads,
          user.downloadBytes, user.downloads, user.calls};
}

// Adds what the seven tables of the period bulletin `bulletin` (its topic
// files) show for each user to `sums`, by name.
void AddShownFigures(const BbsDirectory& bbs, const std::string& bulletin, int topCount,
                     std::map<std::string, Figures>& sums) {
  const auto add = [&](const std::vector<Place>& places, int statistic) {
    for (const Place& place : places) {
      if (place.value != 0) sums[place.label][statistic] += place.value;
    }
  };
  const auto table0 = testing::ReadTwoColumnTable(bbs.Read(bulletin + ".0"), topCount);
  const auto table1 = testing::ReadTwoColumnTable(bbs.Read(bulletin + ".1"), topCount);
  const auto table2 = testing::ReadTwoColumnTable(bbs.Read(bulletin + ".2"), topCount);
  add(table0.left, kRead);
  add(table0.right, kLeft);
  add(table1.left, kUploadBytes);
  add(table1.right, kUploads);
  add(table2.left, kDownloadBytes);
  add(table2.right, kDownloads);
  // A caller's label ends in " hh:mm On mm/dd/yy".
  const std::size_t lastCall = std::string(" hh:mm On mm/dd/yy").size();
  for (const Place& place : testing::ReadCallersTable(bbs.Read(bulletin + ".3"), topCount)) {
    ASSERT_GT(place.label.size(), lastCall) << bulletin << ": " << place.label;
    sums[place.label.substr(0, place.label.size() - lastCall)][kCalls] += place.value;
  }
}

// One BBS the nights run on.
struct NightsCase {
  std::string name;
  long users;                           // records of USERS and USERS.INF
  int topCount;                         // podium.cfg line 24
  long minCallers;                      // bbsgen --min-callers on every day; 0: none
  int resetUploadsFrom, resetReadFrom;  // ResetCounters' thresholds
};

void PrintTo(const NightsCase& bbsCase, std::ostream* out) { *out << bbsCase.name; }

class FortyNights : public ::testing::TestWithParam<NightsCase> {};

// Forty nights, each checked against the model of each period. On a BBS whose
// every record fits in the tables (fewer records, the newcomer among them,
// than the top count), each call and message counts exactly once besides: for
// each user, what the bulletins showed for him in every closed period (read
// from each closing night's last-period bulletin) and in the current period
// (the last run that asked for it) adds up to all his counters grew by since
// the first night, whatever a boundary does.
TEST_P(FortyNights, OfAGrowingBbsUnderAMovedClock) {
  const NightsCase& bbsCase = GetParam();
  const std::string faketime = testing::FaketimeLibrary();
  if (faketime.empty()) {
    GTEST_SKIP() << "libfaketime is not installed (Debian package faketime): the nights need it "
                    "to move the clock podium reads";
  }
  const int topCount = bbsCase.topCount;
  const auto records = static_cast<std::size_t>(bbsCase.users);
  testing::BbsOptions options;
  options.users = bbsCase.users;
  options.topCount = std::to_string(topCount);
  BbsDirectory bbs(options);
  const bool everyUserShown = bbsCase.users + 1 <= topCount;  // the newcomer too
  if (everyUserShown) {
    // The sums below go by name.
    std::set<std::string> names;
    for (const UserFacts& user : ReadUsers(bbs)) {
      ASSERT_TRUE(Excluded(user.name) || names.insert(user.name).second)
          << user.name << " is two users";
    }
  }
  std::vector<PeriodModel> periods = {
      {Period::kWeek, "--week", "WEEK.BLT", "This Week", {}, {}, {}, {}, {}, {}, {}, {}, {}},
      {Period::kMonth, "--month", "MONTH.BLT", "This Month", {}, {}, {}, {}, {}, {}, {}, {}, {}},
      {Period::kYear, "--year", "YEAR.BLT", "This Year", {}, {}, {}, {}, {}, {}, {}, {}, {}},
  };
  const char* const lastOptions[] = {"--last-week", "--last-month", "--last-year"};
  const char* const lastBulletins[] = {"LASTW.BLT", "LASTM.BLT", "LASTY.BLT"};
  const char* const lastHeadings[] = {"Last Week", "Last Month", "Last Year"};
  std::vector<bool> closedTonight(periods.size());
  int closings = 0;
  for (PeriodModel& model : periods) {
    model.users.resize(records);
    model.info.resize(records);
  }
  // For the sums: what the records grew by up to each night, the last night
  // each period was asked, what its bulletins showed, and the users whose
  // figures the test's own events take from some period.
  RecordsGrowth grown{std::vector<Growth>(records), std::vector<Growth>(records)};
  std::vector<RecordsGrowth> grownUpTo;
  std::vector<int> lastAsked(periods.size());
  std::vector<std::map<std::string, Figures>> shown(periods.size());
  std::optional<std::size_t> deletedUser;
  Resets reset;
  // Saturday 5 December 2026 to Wednesday 13 January 2027.
  const chrono::sys_days first{chrono::year{2026} / chrono::December / 5};
  bool barredLevelGrew = false;
  int snapshotNights = 0;
  constexpr int kNights = 40;
  for (int night = 0; night < kNights; ++night) {
    const chrono::year_month_day day{first + chrono::days{night}};
    const std::string name =
        "night " + std::to_string(night + 1) + " (" + testing::IsoDate(day) + ")";
    SCOPED_TRACE(name);
    if (night == 15) {
      // The SysOp deletes the month's busiest caller: the users-file tables
      // drop the record from then on, the message tables keep it.
      std::size_t busiest = 1;
      for (std::size_t k = 1; k < records; ++k) {
        if (periods[1].users[k].calls > periods[1].users[busiest].calls) busiest = k;
      }
      ASSERT_GT(periods[1].users[busiest].calls, 0);
      std::fstream users(bbs.path() / "USERS", std::ios::binary | std::ios::in | std::ios::out);
      users.seekp(static_cast<std::streamoff>(busiest * layout::kUsersRecordLength +
                                              layout::kDeleteFlagOffset));
      users.put('Y');
      users.close();
      ASSERT_TRUE(users) << "cannot delete a user";
      deletedUser = busiest;
    }
    if (night == 18) {
      // Wednesday: last week's bulletins are gone; the history alone brings
      // them back, the history itself unchanged.
      for (const std::string& file : BulletinFiles(lastBulletins[0])) {
        ASSERT_TRUE(std::filesystem::remove(bbs.path() / file)) << file;
      }
    }
    if (night == 20) {
      AddNewcomer(bbs, periods);
      // He comes with counters of his own: all of them count, once.
      grown.users.push_back(periods[0].users.back());
      grown.info.push_back(periods[0].info.back());
    }
    if (night == 25) {
      ResetCounters(bbs, periods, bbsCase.resetUploadsFrom, bbsCase.resetReadFrom, reset);
    }
    if (HasFatalFailure()) return;
    std::vector<std::size_t> callers;
    AdvanceDay(bbs, day, periods, bbsCase.minCallers, &callers, &grown);
    if (HasFatalFailure()) return;
    const std::vector<UserFacts> usersTonight = ReadUsers(bbs);
    EXPECT_TRUE(std::any_of(callers.begin(), callers.end(), [&](std::size_t k) {
      return !usersTonight[k].deleted && !Excluded(usersTonight[k].name);
    })) << "no user in the tables called";
    grownUpTo.push_back(grown);

    // The year is not asked every third night (the 1st of January among
    // them): its snapshot then stays as it is, and the year's first run is the
    // 2nd's.
    std::string arguments;
    bool snapshotTonight = false;
    std::vector<bool> asked(periods.size());
    for (std::size_t p = 0; p < periods.size(); ++p) {
      PeriodModel& model = periods[p];
      asked[p] = !(model.period == Period::kYear && night % 3 == 0 && night > 0);
      closedTonight[p] = false;
      if (!asked[p]) continue;
      lastAsked[p] = night;
      arguments += " " + model.option + " " + model.bulletin;
      arguments += std::string(" ") + lastOptions[p] + " " + lastBulletins[p];
      const chrono::year_month_day start = testing::PeriodStart(model.period, day);
      if (model.snapshotPeriod != start) {
        // Tonight's run takes the period's snapshot: its tables are empty.
        // The period that ended closes with every call up to tonight's.
        if (model.snapshotPeriod) {
          PeriodModel last{model.period,
                           lastOptions[p],
                           lastBulletins[p],
                           lastHeadings[p],
                           {},
                           model.users,
                           model.info,
                           {},
                           {},
                           {},
                           {},
                           {},
                           {}};
          last.headingEnd = " - From " + testing::BulletinDate(*model.firstRun) + " To " +
                            testing::BulletinDate(day);
          model.last.assign(1, last);
          closedTonight[p] = true;
          ++closings;
        }
        model.firstRun = day;
        model.snapshotPeriod = start;
        model.users.assign(model.users.size(), Growth{});
        model.info.assign(model.info.size(), Growth{});
        snapshotTonight = true;
      }
    }
    snapshotNights += snapshotTonight ? 1 : 0;
    const testing::FileStates historyBefore = bbs.States({"podium.hist"});
    const testing::BatchRun run = testing::RunInBatch(
        bbs, "yes", arguments,
        testing::FakedClockLauncher(faketime, testing::IsoDate(day) + " 23:50:00"));
    ASSERT_EQ(run.status, 0) << run.log << run.errors;

    const testing::FileStates historyAfter = bbs.States({"podium.hist"});
    ASSERT_EQ(historyAfter.size(), 1u) << "no podium.hist in the working directory";
    if (!snapshotTonight) {
      testing::ExpectUnchanged(historyBefore, historyAfter);
    } else if (!historyBefore.empty()) {
      EXPECT_NE(historyBefore.begin()->second.bytes, historyAfter.begin()->second.bytes);
    }
    for (std::size_t p = 0; p < periods.size(); ++p) {
      PeriodModel& model = periods[p];
      if (!asked[p]) {
        testing::ExpectUnchanged(model.files, bbs.States(BulletinFiles(model.bulletin)));
        continue;
      }
      CheckPeriodBulletins(bbs, model, day, name, topCount);
      model.files = bbs.States(BulletinFiles(model.bulletin));
      if (closedTonight[p]) {
        model.lastUsers = ReadUsers(bbs);
        model.lastInfoNames = ReadInfoNames(bbs);
        if (everyUserShown) AddShownFigures(bbs, lastBulletins[p], topCount, shown[p]);
      }
      if (!model.last.empty()) {
        // A user who joined since has no figure there.
        PeriodModel last = model.last.front();
        last.users.resize(model.lastUsers.size());
        last.info.resize(model.lastInfoNames.size());
        CheckPeriodBulletins(bbs, last, day, name, topCount, model.lastUsers, model.lastInfoNames);
      } else {
        // Until the period has closed once: empty places.
        EXPECT_EQ(bbs.Read(std::string(lastBulletins[p]) + ".3"), "") << name;
        EXPECT_NE(bbs.Read(std::string(lastBulletins[p]) + ".0").find("(Slot Empty)"),
                  std::string::npos)
            << name;
      }
      for (std::size_t k = 0; k < usersTonight.size(); ++k) {
        barredLevelGrew |= usersTonight[k].level >= kDownloadBarLevel &&
                           !Excluded(usersTonight[k].name) && model.users[k].downloads > 0;
      }
    }
    // The all-time bulletin is dated by the same clock.
    const std::vector<std::string> allTime = CrLfLines(bbs.Read("PODIUM.BLT"));
    ASSERT_GE(allTime.size(), 3u);
    EXPECT_EQ(allTime[2], "Top@X0E " + std::to_string(topCount) +
                              " @X0BCallers Ranked - Last Processed At 23:50 On " +
                              testing::BulletinDate(day));
  }
  // The first night, six Mondays, the 1st of January (the month) and the 2nd
  // (the year, not asked on the 1st).
  EXPECT_EQ(snapshotNights, 1 + 6 + 1 + 1);
  // Six weeks, a month and a year closed.
  EXPECT_EQ(closings, 6 + 1 + 1);

  if (everyUserShown) {
    // Each period kind began on the first night; the current one's figures
    // are those of its bulletin as the last run that asked wrote it. Left
    // out of the sums: the deleted user's USERS figures (the closings after
    // his deletion drop him, the earlier ones show him) and the counters the
    // SysOp reset (what they grew by before the reset counts nowhere).
    const std::vector<UserFacts> users = ReadUsers(bbs);
    const std::vector<std::string> infoNames = ReadInfoNames(bbs);
    ASSERT_TRUE(deletedUser.has_value());
    for (std::size_t p = 0; p < periods.size(); ++p) {
      const std::string kind = lastOptions[p] + 7;  // "week", "month", "year"
      AddShownFigures(bbs, periods[p].bulletin, topCount, shown[p]);
      const RecordsGrowth& from = grownUpTo.front();
      const RecordsGrowth& to = grownUpTo[static_cast<std::size_t>(lastAsked[p])];
      std::set<std::string> known;
      for (std::size_t k = 0; k < users.size(); ++k) {
        const Growth none;
        const Growth& start = k < from.users.size() ? from.users[k] : none;
        const Growth& startInfo = k < from.info.size() ? from.info[k] : none;
        const Figures before = FiguresOf(start, startInfo);
        const Figures after = FiguresOf(to.users[k], to.info[k]);
        ASSERT_EQ(users[k].name, infoNames[k]);
        if (Excluded(users[k].name)) continue;
        known.insert(users[k].name);
        const Figures& figures = shown[p][users[k].name];
        for (int s = 0; s < kStatistics; ++s) {
          const bool usersFile = s >= kUploadBytes;
          if ((usersFile && k == *deletedUser) ||
              (k == reset.uploader && (s == kUploadBytes || s == kUploads)) ||
              (k == reset.reader && s == kRead)) {
            continue;
          }
          // A user at or above SLtoEXC is in no downloads table.
          const bool barred =
              (s == kDownloadBytes || s == kDownloads) && users[k].level >= kDownloadBarLevel;
          EXPECT_EQ(figures[s], barred ? 0 : after[s] - before[s])
              << users[k].name << "'s " << kStatisticNames[s] << ": what every " << kind
              << "'s tables showed since the first night, against what he grew by";
        }
      }
      for (const auto& [label, figures] : shown[p]) {
        EXPECT_EQ(known.count(label), 1u) << label << " is in a " << kind << "'s table";
      }
    }
  }

  // The clock set back to the Sunday before the last Monday, the BBS as it
  // was: the week's snapshot is dated after today, so the week begins again,
  // with a warning; the month's and the year's, older than today, stay.
  const chrono::year_month_day setBack = chrono::year{2027} / chrono::January / 10;
  periods[0].users.assign(periods[0].users.size(), Growth{});
  periods[0].info.assign(periods[0].info.size(), Growth{});
  const testing::FileStates historyBefore = bbs.States({"podium.hist"});
  const testing::BatchRun run = testing::RunInBatch(
      bbs, "yes", "--week WEEK.BLT --month MONTH.BLT --year YEAR.BLT",
      testing::FakedClockLauncher(faketime, testing::IsoDate(setBack) + " 23:50:00"));
  ASSERT_EQ(run.status, 0) << run.log << run.errors;
  std::vector<std::string> warnings;
  for (const std::string& line : testing::Lines(run.errors)) {
    if (line.find("warning") != std::string::npos) warnings.push_back(line);
  }
  ASSERT_EQ(warnings.size(), 1u) << run.errors;
  EXPECT_NE(warnings[0].find("week"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("podium.hist"), std::string::npos) << warnings[0];
  EXPECT_TRUE(historyBefore.at("podium.hist").bytes != bbs.Read("podium.hist"))
      << "the week's new snapshot is not in the history";
  for (const PeriodModel& model : periods) {
    CheckPeriodBulletins(bbs, model, setBack, "the clock set back", topCount);
  }
  EXPECT_EQ(bbs.Read("WEEK.BLT.3"), "") << "the week's first night has callers";
  EXPECT_TRUE(barredLevelGrew)
      << "no user at or above SLtoEXC downloaded: the level rule went untried";
}

// The BBS of bbsgen's podium.cfg: 300 users, of whom the tables show the top
// 10. And a small one: 20 records (the SysOp, a deleted user and two users
// barred from the downloads tables among them) and the newcomer, fewer than
// the 25 places, so every user who grew is in every table and shows what he
// grew by; with a minimum of 4 callers a day (without it, some days have no
// caller the tables show) and thresholds for the reset that its smaller
// counters reach.
INSTANTIATE_TEST_SUITE_P(
    ProgramPeriodNights, FortyNights,
    ::testing::Values(NightsCase{"ThreeHundredUsersTopTen", kUsers, kTopCount, 0, 100, 1000},
                      NightsCase{"TwentyUsersTopTwentyFive", 20, 25, 4, 20, 1000}),
    [](const ::testing::TestParamInfo<NightsCase>& info) { return info.param.name; });

// What a pack does to one file's growth since the week's snapshot: record i
// now is old record kept[i]. A record still in its slot is its user; a moved
// one is found by an identity (for USERS the name with the city) held once in
// the snapshot (`before`) and once in the file (`after`), or else by a name
// held once in each; any other moved record is left out. Returns how many.
// USERS.INF's identity is its name: its identities are its names.
long PackedGrowth(std::vector<Growth>& growth, const std::vector<std::size_t>& kept,
                  const std::vector<std::string>& before, const std::vector<std::string>& after,
                  const std::vector<std::string>& beforeIds,
                  const std::vector<std::string>& afterIds) {
  const auto count = [](const std::vector<std::string>& names, const std::string& name) {
    return std::count(names.begin(), names.end(), name);
  };
  std::vector<Growth> packed;
  long leftOut = 0;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    Growth g = growth[kept[i]];
    const bool identityOnce =
        count(beforeIds, afterIds[i]) == 1 && count(afterIds, afterIds[i]) == 1;
    const bool nameOnce = count(before, after[i]) == 1 && count(after, after[i]) == 1;
    if (kept[i] != i && !identityOnce && !nameOnce) {
      g.leftOut = true;
      ++leftOut;
    }
    packed.push_back(g);
  }
  growth = packed;
  return leftOut;
}

// Tonight's run with --week on `day`, its bulletins checked against the
// model; with `countLeftOut`, the summary's count of the records the model
// leaves out too.
void RunWeekNight(const BbsDirectory& bbs, const std::string& faketime, const PeriodModel& model,
                  chrono::year_month_day day, int night, bool countLeftOut) {
  const testing::BatchRun run = testing::RunInBatch(
      bbs, "yes", " --week WEEK.BLT",
      testing::FakedClockLauncher(faketime, testing::IsoDate(day) + " 23:50:00"));
  ASSERT_EQ(run.status, 0) << run.log << run.errors;
  CheckPeriodBulletins(bbs, model, day, "night " + std::to_string(night + 1), kTopCount);
  if (!countLeftOut) return;
  long expected = 0;
  for (const Growth& g : model.users) expected += g.leftOut ? 1 : 0;
  for (const Growth& g : model.info) expected += g.leftOut ? 1 : 0;
  EXPECT_NE(
      run.errors.find("records left out, names shared: week " + std::to_string(expected) + ";"),
      std::string::npos)
      << run.errors;
}

// A bbsgen BBS of 300 users holds names that occur two or three times (names
// cut to 25 bytes among them). The SysOp packs it in mid-week: every record
// after the first deleted one moves. Through the real program: the users
// matched by a unique identity (USERS: name and city) or else a unique name
// keep their true growth (added up from bbsgen's increments), the moved
// records that neither tells apart are in no table, and the summary line
// counts them.
TEST(ProgramPeriodNights, AWeekAcrossAPackOfABbsWithSharedNames) {
  const std::string faketime = testing::FaketimeLibrary();
  if (faketime.empty()) {
    GTEST_SKIP() << "libfaketime is not installed (Debian package faketime)";
  }
  testing::BbsOptions options;
  options.users = kUsers;
  BbsDirectory bbs(options);
  std::vector<PeriodModel> periods = {
      {Period::kWeek, "--week", "WEEK.BLT", "This Week", {}, {}, {}, {}, {}, {}, {}, {}, {}}};
  periods[0].users.resize(kUsers);
  periods[0].info.resize(kUsers);
  const std::vector<UserFacts> users = ReadUsers(bbs);
  std::vector<std::string> names;
  std::vector<std::string> identities;
  for (const UserFacts& user : users) {
    names.push_back(user.name);
    identities.push_back(user.name + '\n' + user.city);
  }
  std::size_t shared = 0;
  for (const std::string& name : names) {
    shared += std::count(names.begin(), names.end(), name) > 1 ? 1 : 0;
  }
  ASSERT_GE(shared, 10u) << "the BBS holds too few shared names to try";
  const std::vector<std::string> infoNames = ReadInfoNames(bbs);

  const chrono::sys_days monday{chrono::year{2027} / chrono::February / 1};
  for (int night = 0; night < 4; ++night) {
    const chrono::year_month_day day{monday + chrono::days{night}};
    SCOPED_TRACE(testing::IsoDate(day));
    long leftOut = 0;
    if (night == 2) {
      std::vector<std::size_t> kept;
      for (std::size_t k = 0; k < users.size(); ++k) {
        if (!users[k].deleted) kept.push_back(k);
      }
      ASSERT_LT(kept.size(), users.size()) << "no deleted user to pack away";
      const std::string command = testing::ShellQuoted(kTools + "/bbsgen") + " --dir " +
                                  testing::ShellQuoted(bbs.path().string()) + " --pack";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
      std::vector<std::string> packedNames;
      std::vector<std::string> packedIdentities;
      for (const UserFacts& user : ReadUsers(bbs)) {
        packedNames.push_back(user.name);
        packedIdentities.push_back(user.name + '\n' + user.city);
      }
      // The cities tell apart some moved users that share a name.
      std::vector<Growth> byNameAlone = periods[0].users;
      const long leftOutByName =
          PackedGrowth(byNameAlone, kept, names, packedNames, names, packedNames);
      leftOut +=
          PackedGrowth(periods[0].users, kept, names, packedNames, identities, packedIdentities);
      EXPECT_LT(leftOut, leftOutByName) << "no moved user of a shared name has a city of its own";
      const std::vector<std::string> packedInfoNames = ReadInfoNames(bbs);
      leftOut += PackedGrowth(periods[0].info, kept, infoNames, packedInfoNames, infoNames,
                              packedInfoNames);
      EXPECT_GT(leftOut, 0) << "the pack moved no shared name";
    }
    if (night > 0) AdvanceDay(bbs, day, periods);
    if (HasFatalFailure()) return;
    RunWeekNight(bbs, faketime, periods[0], day, night, night >= 2);
    if (HasFatalFailure()) return;
  }
}

// Sets record `k` (0-based) of USERS to `name` from `city`.
void NameRecord(const BbsDirectory& bbs, std::size_t k, const std::string& name,
                const std::string& city) {
  std::string users = bbs.Read("USERS");
  const std::size_t at = k * layout::kUsersRecordLength;
  users.replace(at + layout::kNameOffset, layout::kNameWidth,
                name + std::string(layout::kNameWidth - name.size(), ' '));
  users.replace(at + layout::kCityOffset, layout::kCityWidth,
                city + std::string(layout::kCityWidth - city.size(), ' '));
  bbs.Write("USERS", users);
}

// Two USERS records named JOHN DOE, from two cities; the first is deleted,
// with next to no counters, and packed away in mid-week, so the second moves
// into its slot. A user further on edits his city the same night. Through the
// real program: the moved JOHN DOE keeps his own growth (by name alone he
// would be given the deleted one's counters as a start, a phantom figure near
// his whole count), the user of the edited city keeps his (his name is once in
// each), and the summary's count is that of the records nothing tells apart.
TEST(ProgramPeriodNights, JohnDoeMovedIntoAnotherJohnDoesSlotAndAnEditedCity) {
  const std::string faketime = testing::FaketimeLibrary();
  if (faketime.empty()) {
    GTEST_SKIP() << "libfaketime is not installed (Debian package faketime)";
  }
  constexpr std::size_t kRecords = 20;
  testing::BbsOptions options;
  options.users = kRecords;
  BbsDirectory bbs(options);
  NameRecord(bbs, 2, "JOHN DOE", "AKRON, OH");
  NameRecord(bbs, 3, "JOHN DOE", "BOISE, ID");
  {
    std::string users = bbs.Read("USERS");
    const std::size_t at = 2 * layout::kUsersRecordLength;
    users[at + layout::kDeleteFlagOffset] = 'Y';
    StoreLittleEndian(users, at + layout::kTimesOnOffset, 1, 2);
    StoreLittleEndian(users, at + layout::kUploadsOffset, 0, 2);
    StoreLittleEndian(users, at + layout::kDownloadsOffset, 0, 2);
    for (std::size_t field : {layout::kUploadBytesOffset, layout::kDownloadBytesOffset}) {
      StoreLittleEndian(users, at + field, 0, 4);  // MBF zero
      StoreLittleEndian(users, at + field + 4, 0, 4);
    }
    bbs.Write("USERS", users);
  }
  std::vector<PeriodModel> periods = {
      {Period::kWeek, "--week", "WEEK.BLT", "This Week", {}, {}, {}, {}, {}, {}, {}, {}, {}}};
  periods[0].users.resize(kRecords);
  periods[0].info.resize(kRecords);
  std::vector<UserFacts> users = ReadUsers(bbs);
  ASSERT_TRUE(users[2].deleted);
  ASSERT_FALSE(users[0].deleted || users[1].deleted || users[3].deleted);
  // The user who edits his city: the last one, moved by the pack too.
  const std::size_t edited = kRecords - 1;
  ASSERT_FALSE(users[edited].deleted);
  std::vector<std::size_t> kept;
  for (std::size_t k = 0; k < kRecords; ++k) {
    if (!users[k].deleted) kept.push_back(k);
  }
  const auto identities = [](const std::vector<UserFacts>& all) {
    std::vector<std::string> names, ids;
    for (const UserFacts& user : all) {
      names.push_back(user.name);
      ids.push_back(user.name + '\n' + user.city);
    }
    return std::pair{names, ids};
  };
  const auto [namesBefore, idsBefore] = identities(users);
  const std::vector<std::string> infoBefore = ReadInfoNames(bbs);

  const chrono::sys_days monday{chrono::year{2027} / chrono::March / 1};
  for (int night = 0; night < 3; ++night) {
    const chrono::year_month_day day{monday + chrono::days{night}};
    SCOPED_TRACE(testing::IsoDate(day));
    if (night == 1) {
      const std::string command = testing::ShellQuoted(kTools + "/bbsgen") + " --dir " +
                                  testing::ShellQuoted(bbs.path().string()) + " --pack";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
      NameRecord(bbs, kept.size() - 1, users[edited].name, "SOMEWHERE ELSE, ST");
      const std::vector<UserFacts> packed = ReadUsers(bbs);
      ASSERT_EQ(packed[2].name, "JOHN DOE");
      const auto [namesAfter, idsAfter] = identities(packed);
      PackedGrowth(periods[0].users, kept, namesBefore, namesAfter, idsBefore, idsAfter);
      const std::vector<std::string> infoAfter = ReadInfoNames(bbs);
      PackedGrowth(periods[0].info, kept, infoBefore, infoAfter, infoBefore, infoAfter);
      EXPECT_FALSE(periods[0].users[2].leftOut) << "the moved JOHN DOE is left out";
      EXPECT_FALSE(periods[0].users[kept.size() - 1].leftOut)
          << "the user of the edited city is left out";
    }
    if (night > 0) AdvanceDay(bbs, day, periods);
    if (HasFatalFailure()) return;
    RunWeekNight(bbs, faketime, periods[0], day, night, night >= 1);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace podium
