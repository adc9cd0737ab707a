#include "run/period_tops.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bbsdata/proper_case_name.h"
#include "numbers/clock_text.h"
#include "numbers/number_text.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

// The three arrays below share one period index with options.bulletins, tables_, bars_ and the
// plan's periods, so a change of order here has to be made in all of them.
constexpr std::array<std::string_view, kPeriodCount> kPeriodOptionNames = {"--week", "--month",
                                                                           "--year"};
constexpr std::array<std::string_view, kPeriodCount> kPeriodWords = {" This Week", " This Month",
                                                                     " This Year"};
constexpr std::array<std::string_view, kPeriodCount> kPeriodNouns = {"week", "month", "year"};

// Period 0 gives "--week bulletin": the label names the option the user typed, not the file.
std::string BulletinLabel(std::size_t period) {
  return std::string(kPeriodOptionNames[period]) + " bulletin";
}

constexpr std::string_view kHistoryLabel = "--history";

// Figures of 0 or below never take a place, so a record whose figures are all
// such (most users, on most nights) is not ranked at all: the tables come out
// the same. Asked for every record of every snapshot, so it is tested before
// any call.
inline bool MayTakeAPlace(const InfoFigures& figures) {
  return figures.messagesRead > 0 || figures.messagesLeft > 0;
}

inline bool MayTakeAPlace(const UsersFigures& figures) {
  // ORing the three counts tests them for nonzero in one step. A negative count sets bits too, so
  // such a record gets through here and is left to the bar comparisons.
  return (figures.timesOn | figures.uploads | figures.downloads) != 0 || figures.uploadBytes > 0 ||
         figures.downloadBytes > 0;
}

// What a table orders a figure by: its number text's value, as the tables
// read it. A figure of 0 or below (most users grew in one counter only) can
// take no place whatever it reads as, and is left at 0 without the reading.
inline double TableValue(std::int64_t messages) {
  // The cast to float comes first because it can change the value: 16777217 messages become
  // 16777216, so two different counts can tie. A bar has to compare the value after that rounding,
  // not the exact count.
  return messages > 0 ? NumberTextValue(static_cast<float>(messages), NumberKind::kSingle) : 0;
}

inline double TableValue(double bytes) {
  return bytes > 0 ? NumberTextValue(bytes, NumberKind::kDouble) : 0;
}

}  // namespace

std::vector<NamedOutput> PeriodOutputs(const PeriodOptions& options) {
  std::vector<NamedOutput> outputs;
  // Without a period the history is not listed either, even if a path for it is set.
  if (!options.anyPeriod()) {
    return outputs;
  }
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    // An empty path is how a period that was not asked for is recorded; the constructor applies
    // the same test.
    const std::string& path = options.bulletins[p];
    if (path.empty()) {
      continue;
    }
    outputs.push_back({BulletinLabel(p), path});
    for (const std::string& topic : PeriodTopicPaths(path)) {
      outputs.push_back({BulletinLabel(p), topic});
    }
  }
  // The history is shared by all periods, so it is added once, after the loop. With a week and a
  // year bulletin of four topic files each, the list has 2 * 5 + 1 = 11 entries.
  outputs.push_back({std::string(kHistoryLabel), options.history});
  return outputs;
}

std::optional<HistoryFile> OpenHistoryIfExists(FileSystem& files, const std::string& path) {
  std::unique_ptr<ReadFile> file = files.OpenReadIfExists(path);
  if (!file) {
    return std::nullopt;
  }
  // Built in place, taking over the open file. Only a missing file gives nothing; a failure while
  // constructing from a file that did open leaves as an exception and is not mistaken for a first
  // run.
  return std::optional<HistoryFile>(std::in_place, std::move(file), path);
}

PeriodTops::PeriodTops(FileSystem& files, const PeriodOptions& options, const Settings& settings,
                       const CalendarDate& today,
                       const std::function<void(const std::string&)>& warn)
    : options_(options), slToExc_(settings.slToExc), excludedNames_(settings) {
  // First, so that a kept old history a killed run had set aside is back
  // before it is read, and a dead run's copy goes on a night that only reads.
  files.TidyDeadRunCopies(options_.history);
  // Stays open through both passes: the snapshot records are read from it, and EndPass copies the
  // kept counters out of it.
  found_ = OpenHistoryIfExists(files, options_.history);
  std::array<bool, kPeriodCount> asked{};
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    asked[p] = !options_.bulletins[p].empty();
    // An engaged table is what marks a period as asked later on, in Bulletins. Each bar gets the
    // number of places its table really has, one bar per category, so that both fill up at the
    // same rate.
    if (asked[p]) {
      tables_[p].emplace(settings.topCount);
      bars_[p].assign(kRankCategoryCount, PlaceBar(tables_[p]->places()));
    }
  }
  // With no history found, the plan is made from an empty header.
  plan_ = PlanHistory(found_ ? found_->header() : HistoryHeader{}, asked, today);
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    if (plan_.periods[p].clockSetBack) {
      // Snapshot numbers start at 1 and the header's array at 0, so snapshot 3 is element 2. The
      // entry is read from the header as found, not from plan_.next, because the warning is about
      // the old date.
      const PeriodEntry& entry = found_->header().periods[p];
      const CalendarDate taken =
          found_->header().snapshots[static_cast<std::size_t>(entry.snapshot - 1)];
      warn("warning: " + options_.history + ": the " + std::string(kPeriodNouns[p]) +
           "'s counters were taken on " + ClockDate(taken) + ", after today (" + ClockDate(today) +
           "): the clock was set back; the " + std::string(kPeriodNouns[p]) +
           " begins again tonight");
    }
  }
  // The writer works on *out_, so the replacement has to exist first. From here on, writer_ being
  // set is the test for a night that takes a snapshot.
  if (plan_.takesSnapshot) {
    out_ = files.BeginReplace(options_.history, kHistoryLabel);
    writer_.emplace(*out_, plan_.next);
  }
}

std::uint32_t PeriodTops::PassRecordCount(double recordCount, const std::string& path) {
  // A fraction is dropped, so 12.7 gives 12, while anything below 1, negative or not a number
  // gives 0.
  const double whole = recordCount >= 1 ? std::floor(recordCount) : 0;
  // Tested before the cast, as converting a double outside the target's range is undefined. The
  // largest count accepted is 4294967295.
  if (whole > static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    throw RunFailure(kPathFileAccess, path + ": more records than the history can number");
  }
  return static_cast<std::uint32_t>(whole);
}

// Several periods can count from the same snapshot, and one cursor then serves them all: if week
// and month both count from snapshot 2, the result for 2 is {0, 1}.
std::vector<std::size_t> PeriodTops::PeriodsCountingFrom(int snapshot) const {
  std::vector<std::size_t> periods;
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    if (plan_.periods[p].asked && plan_.periods[p].countsFrom == snapshot) {
      periods.push_back(p);
    }
  }
  return periods;
}

void PeriodTops::BeginInfoPass(double recordCount) {
  const std::uint32_t count = PassRecordCount(recordCount, options_.history);
  for (int snapshot : plan_.figureSnapshots) {
    infoCursors_.push_back(
        InfoCursor{SnapshotCursor<InfoCounters, InfoPayload>(found_->InfoRecords(snapshot)),
                   PeriodsCountingFrom(snapshot)});
  }
  UpdateQuickBars();
  if (writer_) {
    for (std::size_t i = 0; i < plan_.copiedFrom.size(); ++i) {
      const int to = static_cast<int>(i + 1);
      if (const int from = plan_.copiedFrom[i]; from != 0) {
        CopyInfoRecords(*found_, from, *writer_, to);
      } else {
        writer_->BeginInfoRecords(to, count);
      }
    }
  }
}

// The minimum, because a figure matters as soon as one period would take it: with bars of 40 and
// 12, a figure of 20 must get through for the second. With no periods the result is infinity.
double PeriodTops::LowestBar(const std::vector<std::size_t>& periods,
                             RankCategory category) const {
  double lowest = std::numeric_limits<double>::infinity();
  for (std::size_t p : periods) {
    lowest = std::min(lowest, bars_[p][Index(category)].value());
  }
  return lowest;
}

void PeriodTops::UpdateQuickBars() {
  for (InfoCursor& cursor : infoCursors_) {
    const auto bar = [&](RankCategory category) {
      return static_cast<std::int64_t>(
          QuickBar(LowestBar(cursor.periods, category), kLargestWholeSingle));
    };
    cursor.quick = {bar(RankCategory::kMessagesRead), bar(RankCategory::kMessagesLeft)};
  }
  for (UsersCursor& cursor : usersCursors_) {
    const auto count = [&](RankCategory category) {
      return static_cast<int>(QuickBar(LowestBar(cursor.periods, category), kLargestCount));
    };
    const auto bytes = [&](RankCategory category) {
      return QuickBar(LowestBar(cursor.periods, category), kLargestWholeDouble);
    };
    cursor.quick = {count(RankCategory::kTimesOn), count(RankCategory::kUploadCount),
                    count(RankCategory::kDownloadCount), bytes(RankCategory::kUploadBytes),
                    bytes(RankCategory::kDownloadBytes)};
  }
}

// Whether one of the figures passes the bar of its table in a period that
// counts from the cursor's snapshot. Asked of every record that grew, so it is
// inline here, before any call: Rank is called for the few that pass.
inline bool PeriodTops::MayPass(const InfoCursor& cursor, const InfoFigures& figures) const {
  if (!MayTakeAPlace(figures)) {
    return false;
  }
  const double read = TableValue(figures.messagesRead);
  const double left = TableValue(figures.messagesLeft);
  // One passing figure in one period is enough. Rank then offers all figures to all of the
  // cursor's periods, and each bar decides again for itself.
  for (std::size_t p : cursor.periods) {
    const std::vector<PlaceBar>& bars = bars_[p];
    if (bars[Index(RankCategory::kMessagesRead)].Passes(read) ||
        bars[Index(RankCategory::kMessagesLeft)].Passes(left)) {
      return true;
    }
  }
  return false;
}

inline bool PeriodTops::MayPass(const UsersCursor& cursor, const UsersFigures& figures) const {
  if (!MayTakeAPlace(figures)) {
    return false;
  }
  const double uploadBytes = TableValue(figures.uploadBytes);
  const double downloadBytes = TableValue(figures.downloadBytes);
  for (std::size_t p : cursor.periods) {
    const std::vector<PlaceBar>& bars = bars_[p];
    // The three counts go in without TableValue, just as Rank notes them; only the byte figures
    // are read through number text.
    if (bars[Index(RankCategory::kTimesOn)].Passes(figures.timesOn) ||
        bars[Index(RankCategory::kUploadCount)].Passes(figures.uploads) ||
        bars[Index(RankCategory::kDownloadCount)].Passes(figures.downloads) ||
        bars[Index(RankCategory::kUploadBytes)].Passes(uploadBytes) ||
        bars[Index(RankCategory::kDownloadBytes)].Passes(downloadBytes)) {
      return true;
    }
  }
  return false;
}

void PeriodTops::AppendInfo(std::uint32_t recordNumber, const InfoUserRecord& user) {
  writer_->Append(InfoSnapshotRecord{recordNumber, user.name, InfoCountersOf(user)});
}

void PeriodTops::AppendUsers(std::uint32_t recordNumber, const UserRecord& record) {
  writer_->Append(UsersSnapshotRecord{recordNumber, record.name, UsersCountersOf(record)});
}

// The rest, out of the pass's loop: a record whose figures may pass, or whose
// user is not where the snapshot holds them.
void PeriodTops::TakeInfoRecord(InfoCursor& cursor, const RecordKey& key,
                                const InfoUserRecord& user, const InfoCounters& now) {
  cursor.cursor.Take(key, user.name, now, user, [&](const InfoPayload& p, const InfoFigures& f) {
    if (MayPassQuickly(cursor, f) && MayPass(cursor, f)) Rank(cursor, p, f);
  });
}

void PeriodTops::EndInfoPass() {
  for (InfoCursor& cursor : infoCursors_) {
    cursor.cursor.Finish([&](const InfoPayload& p, const InfoFigures& f) {
      if (MayPassQuickly(cursor, f) && MayPass(cursor, f)) Rank(cursor, p, f);
    });
  }
  infoCursors_.clear();
}

void PeriodTops::BeginUsersPass(double recordCount) {
  const std::uint32_t count = PassRecordCount(recordCount, options_.history);
  for (int snapshot : plan_.figureSnapshots) {
    usersCursors_.push_back(
        UsersCursor{SnapshotCursor<UsersCounters, UsersPayload>(found_->UsersRecords(snapshot)),
                    PeriodsCountingFrom(snapshot)});
  }
  UpdateQuickBars();
  if (writer_) {
    for (std::size_t i = 0; i < plan_.copiedFrom.size(); ++i) {
      const int to = static_cast<int>(i + 1);
      if (const int from = plan_.copiedFrom[i]; from != 0) {
        CopyUsersRecords(*found_, from, *writer_, to);
      } else {
        writer_->BeginUsersRecords(to, count);
      }
    }
  }
}

void PeriodTops::TakeUsersRecord(UsersCursor& cursor, const RecordKey& key,
                                 const UserRecord& record, const UsersCounters& now) {
  cursor.cursor.Take(key, record.name, now, record,
                     [&](const UsersPayload& p, const UsersFigures& f) {
                       if (MayPassQuickly(cursor, f) && MayPass(cursor, f)) Rank(cursor, p, f);
                     });
}

void PeriodTops::EndUsersPass() {
  for (UsersCursor& cursor : usersCursors_) {
    cursor.cursor.Finish([&](const UsersPayload& p, const UsersFigures& f) {
      if (MayPassQuickly(cursor, f) && MayPass(cursor, f)) Rank(cursor, p, f);
    });
  }
  usersCursors_.clear();
}

// The values the tables order the figures by, as RankInfoFigures and
// RankUsersFigures insert them, so that a bar decides what its table would.
void PeriodTops::Rank(const InfoCursor& cursor, const InfoPayload& user,
                      const InfoFigures& figures) {
  if (excludedNames_.Contains(user.nameText())) {
    return;
  }
  const double read = TableValue(figures.messagesRead);
  const double left = TableValue(figures.messagesLeft);
  InfoUserRecord shown = user;
  ProperCaseName(shown.name);
  for (std::size_t p : cursor.periods) {
    NoteIfPasses(p, RankCategory::kMessagesRead, read);
    NoteIfPasses(p, RankCategory::kMessagesLeft, left);
    RankInfoFigures(*tables_[p], shown, figures);
  }
  UpdateQuickBars();
}

void PeriodTops::Rank(const UsersCursor& cursor, const UsersPayload& record,
                      const UsersFigures& figures) {
  if (record.deleteFlag == 'Y' || excludedNames_.Contains(record.nameText())) {
    return;
  }
  const double uploadBytes = TableValue(figures.uploadBytes);
  const double downloadBytes = TableValue(figures.downloadBytes);
  const double uploads = figures.uploads;
  const double downloads = figures.downloads;
  const double timesOn = figures.timesOn;
  UserRecord shown = record;
  ProperCaseName(shown.name);
  const bool downloadTables = !DownloadLevelRule(slToExc_, record.securityLevel);
  for (std::size_t p : cursor.periods) {
    if (downloadTables) {
      NoteIfPasses(p, RankCategory::kDownloadBytes, downloadBytes);
      NoteIfPasses(p, RankCategory::kDownloadCount, downloads);
    }
    NoteIfPasses(p, RankCategory::kUploadBytes, uploadBytes);
    NoteIfPasses(p, RankCategory::kUploadCount, uploads);
    NoteIfPasses(p, RankCategory::kTimesOn, timesOn);
    RankUsersFigures(*tables_[p], shown, figures, slToExc_);
  }
  UpdateQuickBars();
}

void PeriodTops::NoteIfPasses(std::size_t period, RankCategory category, double read) {
  PlaceBar& bar = bars_[period][Index(category)];
  // Rank is entered when one figure passes, so the others are tested here one by one and those
  // that cannot take a place leave their bars alone.
  if (bar.Passes(read)) {
    bar.Note(read);
  }
}

std::vector<PeriodBulletins> PeriodTops::Bulletins() const {
  std::vector<PeriodBulletins> bulletins;
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    // A period that was asked but has nothing to count from yet is included, with empty tables.
    if (tables_[p]) {
      // Holds a pointer to the table and not a copy, so the result must not outlive this object.
      bulletins.push_back({options_.bulletins[p], BulletinLabel(p), kPeriodWords[p], &*tables_[p]});
    }
  }
  return bulletins;
}

std::vector<ReplacementFile*> PeriodTops::FinishHistory() {
  // Comes after both End calls, which have copied the kept counters and dropped the snapshot
  // records that read from this file.
  found_.reset();
  if (!writer_) {
    return {};
  }
  writer_->Finish();
  // The pointer is lent: out_ still owns the replacement, so this object has to live until
  // publishing is done.
  return {out_.get()};
}

}  // namespace podium
