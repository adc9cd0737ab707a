#include "periods/period_tops.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "bbsdata/proper_case_name.h"
#include "numbers/clock_text.h"
#include "numbers/number_text.h"
#include "platform/message_path.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

constexpr std::array<std::string_view, kPeriodCount> kPeriodNouns = {"week", "month", "year"};

constexpr std::string_view kHistoryLabel = "--history";

// Figures of 0 or below never take a place, so a record whose figures are all
// such (most users, on most nights) is not ranked at all: the tables come out
// the same. Asked for every record of every snapshot, so it is tested before
// any call.
inline bool MayTakeAPlace(const InfoFigures& figures) {
  return figures.messagesRead > 0 || figures.messagesLeft > 0;
}

inline bool MayTakeAPlace(const UserCounters& figures) {
  return (figures.timesOn | figures.uploads | figures.downloads) != 0 || figures.uploadBytes > 0 ||
         figures.downloadBytes > 0;
}

// What a table orders a figure by: its number text's value, as the tables
// read it. A figure of 0 or below (most users grew in one counter only) can
// take no place whatever it reads as, and is left at 0 without the reading.
inline double TableValue(std::int64_t messages) {
  return messages > 0 ? NumberTextValue(static_cast<float>(messages), NumberKind::kSingle) : 0;
}

inline double TableValue(double bytes) {
  return bytes > 0 ? NumberTextValue(bytes, NumberKind::kDouble) : 0;
}

}  // namespace

std::optional<HistoryFile> OpenHistoryIfExists(FileSystem& files, const std::string& path) {
  std::unique_ptr<ReadFile> file = files.OpenReadIfExists(path);
  if (!file) {
    return std::nullopt;
  }
  return std::optional<HistoryFile>(std::in_place, std::move(file), path);
}

PeriodTops::PeriodTops(FileSystem& files, const PeriodOptions& options, const Settings& settings,
                       const CalendarDate& today,
                       const std::function<void(const std::string&)>& warn)
    : options_(options),
      slToExc_(settings.slToExc),
      excludedNames_(settings),
      topCount_(settings.topCount),
      today_(today) {
  // First, so that a kept old history a killed run had set aside is back
  // before it is read, and a dead run's copy goes on a night that only reads.
  files.TidyDeadRunCopies(options_.history);
  found_ = OpenHistoryIfExists(files, options_.history);
  if (found_) closing_ = found_->closing();
  std::array<bool, kPeriodCount> asked{};
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    asked[p] = options_.asks(p);
    if (asked[p]) {
      tables_[p].emplace(settings.topCount);
      bars_[p].assign(kRankCategoryCount, PlaceBar(tables_[p]->places()));
    }
  }
  plan_ = PlanHistory(found_ ? found_->header() : HistoryHeader{}, asked, today);
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    if (plan_.periods[p].closesFrom != 0) {
      const std::size_t slot = kPeriodCount + p;
      tables_[slot].emplace(static_cast<double>(kClosingPlaces));
      bars_[slot].assign(kRankCategoryCount, PlaceBar(tables_[slot]->places()));
    }
  }
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    if (plan_.periods[p].clockSetBack) {
      const PeriodEntry& entry = found_->header().periods[p];
      const CalendarDate taken =
          found_->header().snapshots[static_cast<std::size_t>(entry.snapshot - 1)];
      warn(MessagePath(options_.history) + ": the " + std::string(kPeriodNouns[p]) +
           "'s counters were taken on " + ClockDate(taken) + ", after today (" + ClockDate(today) +
           "): the clock was set back; the " + std::string(kPeriodNouns[p]) +
           " begins again tonight");
    }
  }
  if (plan_.takesSnapshot) {
    out_ = files.BeginReplace(options_.history, kHistoryLabel);
    writer_.emplace(*out_, plan_.next);
  }
}

std::uint32_t PeriodTops::PassRecordCount(double recordCount, const std::string& path) {
  const double whole = recordCount >= 1 ? std::floor(recordCount) : 0;
  if (whole > static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    throw RunFailure(kPathFileAccess,
                     MessagePath(path) + ": more records than the history can number");
  }
  return static_cast<std::uint32_t>(whole);
}

std::vector<std::size_t> PeriodTops::PeriodsCountingFrom(int snapshot) const {
  std::vector<std::size_t> periods;
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    if (plan_.periods[p].asked && plan_.periods[p].countsFrom == snapshot) {
      periods.push_back(p);
    }
    if (plan_.periods[p].closesFrom == snapshot) {
      periods.push_back(kPeriodCount + p);
    }
  }
  return periods;
}

template <class Counters, class Cursors>
void PeriodTops::BeginPass(std::optional<SnapshotRecords<Counters>>& records, Cursors& cursors,
                           unsigned& cursorSnapshots, std::vector<KeptSnapshot>& kept,
                           std::uint32_t count) {
  using Cursor = typename Cursors::value_type;
  // Every snapshot of the history as found that the pass reads: those that
  // figures count from, and those kept tonight, whose names must be set
  // against tonight's.
  std::vector<int> read;
  const auto indexOf = [&](int snapshot) {
    const auto at = std::find(read.begin(), read.end(), snapshot);
    if (at != read.end()) {
      return static_cast<std::size_t>(at - read.begin());
    }
    read.push_back(snapshot);
    return read.size() - 1;
  };
  cursorSnapshots = 0;
  unsigned citySnapshots = 0;
  for (int snapshot : plan_.figureSnapshots) {
    cursors.push_back(Cursor{{}, snapshot, indexOf(snapshot), PeriodsCountingFrom(snapshot)});
    cursorSnapshots |= 1u << cursors.back().index;
    // A snapshot of a version 2 history holds no city checks: its users are
    // told apart by name alone until the period's next snapshot.
    if (std::is_same_v<Counters, UserCounters> && found_->header().HoldsCities(snapshot)) {
      cursors.back().cursor.UseCities();
      citySnapshots |= 1u << cursors.back().index;
    }
  }
  if (std::is_same_v<Counters, UserCounters>) usersCitySnapshots_ = citySnapshots;
  if (writer_) {
    for (std::size_t i = 0; i < plan_.copiedFrom.size(); ++i) {
      if (const int from = plan_.copiedFrom[i]; from != 0) {
        kept.push_back(KeptSnapshot{from, static_cast<int>(i + 1), indexOf(from), {}});
      }
    }
    writer_->BeginNames<Counters>(count);
  }
  if (!read.empty()) {
    records.emplace(*found_, read);
  }
  UpdateQuickBars(cursors);
}

void PeriodTops::BeginInfoPass(double recordCount) {
  passRecords_ = PassRecordCount(recordCount, options_.history);
  BeginPass(infoRecords_, infoCursors_, infoCursorSnapshots_, keptInfo_, passRecords_);
}

double PeriodTops::LowestBar(const std::vector<std::size_t>& periods, RankCategory category) const {
  double lowest = std::numeric_limits<double>::infinity();
  for (std::size_t p : periods) {
    lowest = std::min(lowest, bars_[p][Index(category)].value());
  }
  return lowest;
}

void PeriodTops::UpdateQuickBars(std::vector<InfoCursor>& cursors) const {
  for (InfoCursor& cursor : cursors) {
    const auto bar = [&](RankCategory category) {
      return static_cast<std::int64_t>(
          QuickBar(LowestBar(cursor.periods, category), kLargestWholeSingle));
    };
    cursor.quick = {bar(RankCategory::kMessagesRead), bar(RankCategory::kMessagesLeft)};
  }
}

void PeriodTops::UpdateQuickBars(std::vector<UsersCursor>& cursors) const {
  for (UsersCursor& cursor : cursors) {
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
  for (std::size_t p : cursor.periods) {
    const std::vector<PlaceBar>& bars = bars_[p];
    if (bars[Index(RankCategory::kMessagesRead)].Passes(read) ||
        bars[Index(RankCategory::kMessagesLeft)].Passes(left)) {
      return true;
    }
  }
  return false;
}

inline bool PeriodTops::MayPass(const UsersCursor& cursor, const UserCounters& figures) const {
  if (!MayTakeAPlace(figures)) {
    return false;
  }
  const double uploadBytes = TableValue(figures.uploadBytes);
  const double downloadBytes = TableValue(figures.downloadBytes);
  for (std::size_t p : cursor.periods) {
    const std::vector<PlaceBar>& bars = bars_[p];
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

void PeriodTops::RankIfPasses(const InfoCursor& cursor, const InfoPayload& payload,
                              const InfoFigures& figures) {
  if (MayPass(cursor, figures)) Rank(cursor, payload, figures);
}

void PeriodTops::RankIfPasses(const UsersCursor& cursor, const UsersPayload& payload,
                              const UserCounters& figures) {
  if (MayPass(cursor, figures)) Rank(cursor, payload, figures);
}

void PeriodTops::TakeInfoFigures(long number, const InfoUserRecord& user, const InfoCounters& now) {
  TakeFigures(*infoRecords_, infoCursors_, PlainSnapshots(*infoRecords_, user.name.data()), number,
              user, now);
}

void PeriodTops::TakeUsersFigures(long number, UsersFileReader::Bytes record, unsigned plain,
                                  const UserCounters& now) {
  TakeFigures(*usersRecords_, usersCursors_, plain, number, record, now);
}

void PeriodTops::RankIfPasses(const UsersCursor& cursor, UsersFileReader::Bytes record,
                              const UserCounters& figures) {
  RankIfPasses(cursor, UsersFileReader::Decode(record), figures);
}

void PeriodTops::TakeRecord(UsersCursor& cursor, std::uint32_t number,
                            UsersFileReader::Bytes record, const UserCounters& now) {
  TakeRecord(cursor, number, UsersFileReader::Decode(record), now);
}

// The rest, out of the pass's loop: a record whose user is not where the
// snapshot holds them.
void PeriodTops::TakeRecord(InfoCursor& cursor, std::uint32_t number, const InfoUserRecord& user,
                            const InfoCounters& now) {
  const SnapshotRecords<InfoCounters>& records = *infoRecords_;
  const bool holds = records.Holds(cursor.index);
  cursor.cursor.Take(number, user.name, now, user, holds ? records.NameOf(cursor.index) : nullptr,
                     holds ? records.CountersOf(cursor.index) : InfoCounters{},
                     [&](const InfoPayload& p, const InfoFigures& f) {
                       if (MayPassQuickly(cursor, f) && MayPass(cursor, f)) Rank(cursor, p, f);
                     });
}

void PeriodTops::TakeInfoForSnapshot(long number, const InfoUserRecord& user) {
  const InfoCounters now = InfoCountersOf(user);
  writer_->AppendNamed(user.name, now);
  if (infoRecords_) {
    infoRecords_->Advance();
    const bool sameName = infoRecords_->NamesHold(user.name);
    NoteKeptNames(keptInfo_, *infoRecords_, sameName, user.name);
    TakeFigures(*infoRecords_, infoCursors_, sameName ? infoRecords_->plainSnapshots() : 0, number,
                user, now);
  }
}

void PeriodTops::TakeUsersForSnapshot(long number, const UserRecord& record) {
  const UserCounters now = UsersCountersOf(record);
  writer_->AppendNamed(record.name, now, CityCheck(record.city.data()));
  if (usersRecords_) {
    usersRecords_->Advance();
    const bool sameName = usersRecords_->NamesHold(record.name);
    NoteKeptNames(keptUsers_, *usersRecords_, sameName, record.name);
    TakeFigures(*usersRecords_, usersCursors_,
                PlainSnapshots(*usersRecords_, record.name.data(), record.city.data()), number,
                record, now);
  }
}

// After the pass's last record: the kept snapshots' records past it, the
// figures of the records that waited for the pass's end, then the kept
// snapshots' counters and exceptions.
template <class Counters, class Cursors, class ReadBack>
void PeriodTops::EndPass(std::optional<SnapshotRecords<Counters>>& records, Cursors& cursors,
                         std::vector<KeptSnapshot>& kept, std::uint32_t fileRecords,
                         const ReadBack& readBack) {
  using Figures = decltype(PeriodFigures(Counters{}, Counters{}));
  if (records && writer_) {
    while (records->recordNumber() < records->lastRecord()) {
      records->Advance();
      for (KeptSnapshot& snapshot : kept) {
        if (records->Holds(snapshot.index)) {
          StoredName stored;
          std::memcpy(stored.data(), records->NameOf(snapshot.index), stored.size());
          snapshot.exceptions.emplace_back(records->recordNumber(), stored);
        }
      }
    }
  }
  // The records that waited for the pass's end, of every cursor at once: the
  // snapshots are read through together, once to count the names and once
  // more, when users moved, for their counters.
  records.reset();
  const auto emitTo = [&](auto& cursor) {
    return [&](const auto& p, const Figures& f) {
      if (MayPassQuickly(cursor, f) && MayPass(cursor, f)) Rank(cursor, p, f);
    };
  };
  const auto readThrough = [&](std::vector<std::size_t>& which, bool namesOnly, const auto& take) {
    std::vector<int> snapshots;
    for (std::size_t c : which) snapshots.push_back(cursors[c].snapshot);
    SnapshotRecords<Counters> all(*found_, snapshots, namesOnly);
    while (all.recordNumber() < all.lastRecord()) {
      all.Advance();
      for (std::size_t i = 0; i < which.size(); ++i) {
        if (all.Holds(i)) take(cursors[which[i]], all, i);
      }
    }
  };
  std::vector<std::size_t> waiting;
  for (std::size_t c = 0; c < cursors.size(); ++c) {
    if (cursors[c].cursor.BeginCount()) waiting.push_back(c);
  }
  if (!waiting.empty()) {
    // A record's name the names section holds for several snapshots is
    // hashed once.
    // The names alone are read, unless a cursor tells users apart by city
    // checks too, which lie with the counters.
    bool cities = false;
    for (std::size_t c : waiting) cities = cities || cursors[c].cursor.usesCities();
    std::uint32_t hashedRecord = 0;
    const char* hashed = nullptr;
    std::uint64_t hash = 0;
    readThrough(waiting, !cities,
                [&](auto& cursor, const SnapshotRecords<Counters>& all, std::size_t i) {
                  const char* name = all.NameOf(i);
                  if (all.recordNumber() != hashedRecord || name != hashed) {
                    hashedRecord = all.recordNumber();
                    hashed = name;
                    hash = IdentityHash(name);
                  }
                  std::uint32_t city = 0;
                  if constexpr (std::is_same_v<Counters, UserCounters>) {
                    if (cursor.cursor.usesCities()) city = all.CityCheckOf(i);
                  }
                  cursor.cursor.Count(all.recordNumber(), hash, city, fileRecords);
                });
    std::vector<std::size_t> moved;
    for (std::size_t c : waiting) {
      if (cursors[c].cursor.Resolve()) moved.push_back(c);
    }
    if (!moved.empty()) {
      readThrough(moved, false,
                  [&](auto& cursor, const SnapshotRecords<Counters>& all, std::size_t i) {
                    auto emit = emitTo(cursor);
                    cursor.cursor.TakeCounters(
                        all.recordNumber(), [&] { return all.CountersOf(i); }, readBack, emit);
                  });
    }
    for (std::size_t c : waiting) {
      auto emit = emitTo(cursors[c]);
      cursors[c].cursor.FinishNew(readBack, emit);
    }
  }
  for (auto& cursor : cursors) {
    for (std::size_t p : cursor.periods) {
      if (p < kPeriodCount) leftOut_[p] += cursor.cursor.leftOut();
    }
  }
  cursors.clear();
  for (const KeptSnapshot& snapshot : kept) {
    CopyCounters<Counters>(*found_, snapshot.from, *writer_, snapshot.to);
    writer_->BeginExceptions<Counters>(snapshot.to,
                                       static_cast<std::uint32_t>(snapshot.exceptions.size()));
    for (const auto& [number, name] : snapshot.exceptions) {
      writer_->AppendException(number, name);
    }
  }
  kept.clear();
}

void PeriodTops::EndInfoPass(InfoRecords& file) {
  EndPass(infoRecords_, infoCursors_, keptInfo_, passRecords_,
          [&](std::uint32_t number, auto&& take) {
            const InfoRecords::UserBytes bytes = file.ReadUserBytes(number);
            take(InfoRecords::StoredNameOf(bytes),
                 InfoCounters{InfoRecords::StoredMessagesReadOf(bytes),
                              InfoRecords::StoredMessagesLeftOf(bytes)},
                 InfoRecords::DecodeUser(bytes));
          });
}

void PeriodTops::BeginUsersPass(double recordCount) {
  passRecords_ = PassRecordCount(recordCount, options_.history);
  BeginPass(usersRecords_, usersCursors_, usersCursorSnapshots_, keptUsers_, passRecords_);
}

void PeriodTops::TakeRecord(UsersCursor& cursor, std::uint32_t number, const UserRecord& record,
                            const UserCounters& now) {
  const SnapshotRecords<UserCounters>& records = *usersRecords_;
  const bool holds = records.Holds(cursor.index);
  const bool cities = cursor.cursor.usesCities();
  cursor.cursor.Take(number, record.name, cities ? CityCheck(record.city.data()) : 0, now, record,
                     holds ? records.NameOf(cursor.index) : nullptr,
                     holds && cities ? records.CityCheckOf(cursor.index) : 0,
                     holds ? records.CountersOf(cursor.index) : UserCounters{},
                     [&](const UsersPayload& p, const UserCounters& f) {
                       if (MayPassQuickly(cursor, f) && MayPass(cursor, f)) Rank(cursor, p, f);
                     });
}

void PeriodTops::EndUsersPass(UsersFileReader& file) {
  EndPass(usersRecords_, usersCursors_, keptUsers_, passRecords_,
          [&](std::uint32_t number, auto&& take) {
            const UsersFileReader::Bytes bytes = file.RecordBytes(number);
            take(UsersFileReader::StoredNameOf(bytes), UsersFileReader::DecodeCounters(bytes),
                 UsersFileReader::Decode(bytes));
          });
  CloseEndedPeriods();
}

void PeriodTops::CloseEndedPeriods() {
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    if (const int from = plan_.periods[p].closesFrom; from != 0) {
      ClosingTables& closed = closing_[p];
      closed.closed = true;
      closed.from = found_->header().snapshots[static_cast<std::size_t>(from - 1)];
      closed.to = today_;
      const RankTables& tables = *tables_[kPeriodCount + p];
      for (std::size_t t = 0; t < closed.tables.size(); ++t) {
        const RankTable& table = tables[static_cast<RankCategory>(t)];
        std::vector<ClosingPlace>& places = closed.tables[t];
        places.clear();
        for (int place = 0; place < table.places(); ++place) {
          const RankSlot& slot = table.slot(place);
          if (slot.valueText.empty()) break;
          places.push_back({slot.valueText, slot.nameText, slot.timeText, slot.dateText});
        }
      }
    }
    if (!options_.lastBulletins[p].empty()) {
      RankTables& last = lastTables_[p].emplace(topCount_);
      const ClosingTables& closed = closing_[p];
      for (std::size_t t = 0; t < closed.tables.size(); ++t) {
        RankTable& table = last[static_cast<RankCategory>(t)];
        for (const ClosingPlace& place : closed.tables[t]) {
          table.InsertCandidate(place.valueText, place.nameText, place.timeText, place.dateText);
        }
      }
    }
  }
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
  UpdateQuickBars(infoCursors_);
}

void PeriodTops::Rank(const UsersCursor& cursor, const UsersPayload& record,
                      const UserCounters& figures) {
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
  UpdateQuickBars(usersCursors_);
}

void PeriodTops::NoteIfPasses(std::size_t period, RankCategory category, double read) {
  PlaceBar& bar = bars_[period][Index(category)];
  if (bar.Passes(read)) {
    bar.Note(read);
  }
}

std::vector<ReplacementFile*> PeriodTops::FinishHistory() {
  found_.reset();
  if (!writer_) {
    return {};
  }
  writer_->Finish(closing_);
  return {out_.get()};
}

}  // namespace podium
