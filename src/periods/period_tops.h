#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bbsdata/info_file_reader.h"
#include "bbsdata/user_record.h"
#include "bbsdata/users_file_reader.h"
#include "config/settings.h"
#include "history/history_file.h"
#include "history/history_plan.h"
#include "history/history_writer.h"
#include "history/snapshot_cursor.h"
#include "periods/period_options.h"
#include "periods/place_bar.h"
#include "platform/files.h"
#include "ranking/rank_category.h"

namespace podium {

// Opens the history at `path` for reading: nothing when there is none yet (a
// first run), RunFailure 75 naming the path when the file is damaged, of another
// format version or no history file, 76 when its directory is missing.
std::optional<HistoryFile> OpenHistoryIfExists(FileSystem& files, const std::string& path);

// The period tables of one run and the history they count from, fed by both
// passes record by record. Every record is taken, excluded and deleted ones
// too: all of them go into a snapshot, and a user matched by name needs the
// snapshot's records in step. Figures are ranked for the records that are not
// excluded, in each asked period that counts from a snapshot; a period whose
// first run is tonight keeps empty tables. The settings must outlive it. On a
// night that takes a snapshot the
// new history is written as the passes read, kept snapshots copied, and
// published with the bulletins.
class PeriodTops {
 public:
  // Opens the history (OpenHistoryIfExists) and plans the run on `today`; a
  // snapshot dated after today is replaced with a line to `warn`. On a snapshot
  // night begins the history's replacement (nothing is published yet).
  PeriodTops(FileSystem& files, const PeriodOptions& options, const Settings& settings,
             const CalendarDate& today, const std::function<void(const std::string&)>& warn);

  // The information pass, given the number of records it reads (its record
  // count's whole part; more than a history can number is 75).
  void BeginInfoPass(double recordCount);
  // Record `number` as read: its name still in the stored form. Inline, with
  // the common case decided here, so that on an ordinary night a pass's loop
  // makes no call for a record whose user is in the slot every snapshot holds
  // them in, under the names section's name (one compare for all snapshots),
  // and did not grow past a table's last place (the quick bars). A night that
  // takes a snapshot writes every record and goes out of line.
  // The record is given as read: an ordinary night decodes only its name and
  // counts as stored, unless it may rank it or must hold it.
  [[gnu::always_inline]] void TakeInfo(long number, InfoRecords::UserBytes user) {
    if (writer_) {
      TakeInfoForSnapshot(number, InfoRecords::DecodeUser(user));
    } else if (infoRecords_) {
      infoRecords_->Advance();
      const InfoCounters now{InfoRecords::StoredMessagesReadOf(user),
                             InfoRecords::StoredMessagesLeftOf(user)};
      if (!NothingToRank(*infoRecords_, infoCursors_, infoCursorSnapshots_,
                         PlainSnapshots(*infoRecords_, InfoRecords::StoredNameOf(user)), now)) {
        TakeInfoFigures(number, InfoRecords::DecodeUser(user), now);
      }
    }
  }
  // After the pass's last record: `records` reads back the records of users
  // whose record number changed since a snapshot.
  void EndInfoPass(InfoRecords& records);

  // The same for the users pass.
  void BeginUsersPass(double recordCount);
  // The record is given as read: an ordinary night decodes the name and the
  // counters of each, and the rest only of a record it may rank or must hold.
  // Always inline (so is TakeInfo): made a call, it cost a snapshot night
  // 0.02e9 instructions more.
  [[gnu::always_inline]] void TakeUsers(long number, UsersFileReader::Bytes record) {
    if (writer_) {
      TakeUsersForSnapshot(number, UsersFileReader::Decode(record));
    } else if (usersRecords_) {
      usersRecords_->Advance();
      const UserCounters now = UsersFileReader::DecodeCounters(record);
      const unsigned plain = PlainSnapshots(*usersRecords_, UsersFileReader::StoredNameOf(record),
                                            UsersFileReader::StoredCityOf(record));
      if (!NothingToRank(*usersRecords_, usersCursors_, usersCursorSnapshots_, plain, now)) {
        TakeUsersFigures(number, record, plain, now);
      }
    }
  }
  void EndUsersPass(UsersFileReader& reader);

  // After both passes: the tables of period `period` (week, month, year), or
  // nullptr when it is not asked.
  const RankTables* Tables(std::size_t period) const {
    return tables_[period] ? &*tables_[period] : nullptr;
  }
  // After both passes: the final tables of the last period `period` that
  // ended, with tonight's top count, when its last bulletin is asked (nullptr
  // otherwise). Tonight, the first run of a new period, works them out: the
  // growth from the ended period's first run to tonight's, ranked by
  // tonight's exclusions and SL rule. Any other night reads them from the
  // history; empty places until the period has closed once.
  const RankTables* LastTables(std::size_t period) const {
    return lastTables_[period] ? &*lastTables_[period] : nullptr;
  }
  // The final tables as the history keeps them (closed false until the
  // period has closed once).
  const ClosingTables& Closing(std::size_t period) const { return closing_[period]; }
  // After both passes: closes the history as read (a system that cannot rename
  // over an open file can then replace it) and gives the new history, written
  // in full, for publishing with the bulletins; none when tonight takes no
  // snapshot.
  std::vector<ReplacementFile*> FinishHistory();

  const HistoryPlan& plan() const { return plan_; }
  // After both passes: the records each period (week, month, year) left out
  // since their users' names are shared and cannot be told apart.
  const std::array<long, kPeriodCount>& leftOut() const { return leftOut_; }
  // Whether tonight writes a new history.
  bool WritesHistory() const { return writer_.has_value(); }

 private:
  // What a cursor holds of a record until its figures are known: the record as
  // read. Whether it is excluded and its name's display form are worked out
  // only for figures that can take a place, so a record that did not grow costs
  // no copy.
  using InfoPayload = InfoUserRecord;
  using UsersPayload = UserRecord;
  // The lowest of the bars of a cursor's periods, per table, as whole values
  // of the figures' own types: a figure at or below it cannot pass any of
  // them (QuickBar in place_bar.h), which a pass tests before any call.
  struct InfoQuickBars {
    std::int64_t messagesRead = 0;
    std::int64_t messagesLeft = 0;
  };
  struct UsersQuickBars {
    int timesOn = 0;
    int uploads = 0;
    int downloads = 0;
    double uploadBytes = 0;
    double downloadBytes = 0;
  };
  template <class Counters, class Payload, class QuickBars>
  struct Cursor {
    SnapshotCursor<Counters, Payload> cursor;
    int snapshot;                      // in the history as found
    std::size_t index;                 // of its snapshot in the pass's SnapshotRecords
    std::vector<std::size_t> periods;  // the asked periods that count from its snapshot
    QuickBars quick{};
  };
  using InfoCursor = Cursor<InfoCounters, InfoPayload, InfoQuickBars>;
  using UsersCursor = Cursor<UserCounters, UsersPayload, UsersQuickBars>;

  static std::uint32_t PassRecordCount(double recordCount, const std::string& path);
  std::vector<std::size_t> PeriodsCountingFrom(int snapshot) const;
  void Rank(const InfoCursor& cursor, const InfoPayload& payload, const InfoFigures& figures);
  // Ranks the figures when one of them passes its table's bar.
  void RankIfPasses(const InfoCursor& cursor, const InfoPayload& payload,
                    const InfoFigures& figures);
  void RankIfPasses(const UsersCursor& cursor, const UsersPayload& payload,
                    const UserCounters& figures);
  void RankIfPasses(const UsersCursor& cursor, UsersFileReader::Bytes record,
                    const UserCounters& figures);
  void Rank(const UsersCursor& cursor, const UsersPayload& payload, const UserCounters& figures);
  static InfoCounters InfoCountersOf(const InfoUserRecord& user) {
    return InfoCounters{user.storedMessagesRead, user.storedMessagesLeft};
  }
  static UserCounters UsersCountersOf(const UserRecord& record) {
    return UserCounters{record.timesOn, record.uploads, record.downloads, record.uploadBytes,
                        record.downloadBytes};
  }
  // A snapshot kept tonight, as the new history numbers it, and the records
  // of it whose names differ from tonight's: the new names section's
  // exceptions, written after the pass (the names section comes first).
  struct KeptSnapshot {
    int from;           // its number in the history as found
    int to;             // and in the new one
    std::size_t index;  // in the pass's SnapshotRecords
    std::vector<std::pair<std::uint32_t, StoredName>> exceptions;
  };
  template <class Counters>
  static void NoteKeptNames(std::vector<KeptSnapshot>& kept,
                            const SnapshotRecords<Counters>& records, bool sameName,
                            const StoredName& name) {
    for (KeptSnapshot& snapshot : kept) {
      if (records.Holds(snapshot.index) &&
          !(sameName && records.HoldsNamesSectionName(snapshot.index)) &&
          !HoldsStoredName(records.NameOf(snapshot.index), name)) {
        StoredName stored;
        std::memcpy(stored.data(), records.NameOf(snapshot.index), stored.size());
        snapshot.exceptions.emplace_back(records.recordNumber(), stored);
      }
    }
  }
  template <class Counters, class Cursors>
  void BeginPass(std::optional<SnapshotRecords<Counters>>& records, Cursors& cursors,
                 unsigned& cursorSnapshots, std::vector<KeptSnapshot>& kept, std::uint32_t count);
  template <class Counters, class Cursors, class ReadBack>
  void EndPass(std::optional<SnapshotRecords<Counters>>& records, Cursors& cursors,
               std::vector<KeptSnapshot>& kept, std::uint32_t fileRecords,
               const ReadBack& readBack);
  // The snapshots (bit i for the pass's i-th) that hold the record of this
  // number under the same identity as the pass's: its stored name `name`, the
  // names section's; for USERS the city check of `city` too, in each snapshot
  // whose cursor tells users apart by it (bit i of usersCitySnapshots_).
  static unsigned PlainSnapshots(const SnapshotRecords<InfoCounters>& records, const char* name) {
    return records.NamesHold(name) ? records.plainSnapshots() : 0;
  }
  unsigned PlainSnapshots(const SnapshotRecords<UserCounters>& records, const char* name,
                          const char* city) const {
    unsigned plain = records.NamesHold(name) ? records.plainSnapshots() : 0;
    if ((plain & usersCitySnapshots_) != 0) {
      const std::uint32_t check = CityCheck(city);
      for (unsigned left = plain & usersCitySnapshots_; left != 0; left &= left - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(left));
        if (records.CityCheckOf(i) != check) plain &= ~(1u << i);
      }
    }
    return plain;
  }
  // Whether an ordinary night's record is done with: every cursor's snapshot
  // holds it in its slot under its identity (`plain`, PlainSnapshots), and no
  // figure is above its quick bar. Asked of every record, nearly always true;
  // it makes no call, so the pass's loop keeps its values in registers, and
  // any other record goes out of line, to TakeInfoFigures or TakeUsersFigures.
  // `snapshots` has bit i set for each cursor's snapshot i.
  template <class Counters, class Cursors>
  static bool NothingToRank(const SnapshotRecords<Counters>& records, const Cursors& cursors,
                            unsigned snapshots, unsigned plain, const Counters& now) {
    if ((plain & snapshots) != snapshots) {
      return false;
    }
    for (const auto& cursor : cursors) {
      if (MayPassQuickly(cursor, PeriodFigures(now, records.CountersOf(cursor.index)))) {
        return false;
      }
    }
    return true;
  }
  void TakeInfoFigures(long number, const InfoUserRecord& user, const InfoCounters& now);
  void TakeUsersFigures(long number, UsersFileReader::Bytes record, unsigned plain,
                        const UserCounters& now);
  // The record's figures from each cursor's snapshot, the record beside it
  // read (Advance); `plain`: the snapshots that hold the record's identity in
  // its slot (PlainSnapshots).
  template <class Counters, class Cursors, class Record>
  void TakeFigures(SnapshotRecords<Counters>& records, Cursors& cursors, unsigned plain,
                   long number, const Record& record, const Counters& now) {
    for (auto& cursor : cursors) {
      if ((plain >> cursor.index & 1) != 0) {
        const auto figures = PeriodFigures(now, records.CountersOf(cursor.index));
        if (MayPassQuickly(cursor, figures)) {
          RankIfPasses(cursor, record, figures);
        }
      } else {
        TakeRecord(cursor, static_cast<std::uint32_t>(number), record, now);
      }
    }
  }
  // A snapshot night's record: written, set against the kept snapshots'
  // names, then its figures.
  void TakeInfoForSnapshot(long number, const InfoUserRecord& user);
  void TakeUsersForSnapshot(long number, const UserRecord& record);
  void TakeRecord(InfoCursor& cursor, std::uint32_t number, const InfoUserRecord& user,
                  const InfoCounters& now);
  void TakeRecord(UsersCursor& cursor, std::uint32_t number, const UserRecord& record,
                  const UserCounters& now);
  void TakeRecord(UsersCursor& cursor, std::uint32_t number, UsersFileReader::Bytes record,
                  const UserCounters& now);
  // Whether a figure is above its quick bar: every other record is done with
  // in the pass's loop, in a few comparisons, without reading a figure as
  // number text. Asked for every record of every snapshot, nearly all of users
  // who did not grow past a table's last place, so each comparison is a branch
  // that is nearly always taken the same way.
  static bool MayPassQuickly(const InfoCursor& cursor, const InfoFigures& figures) {
    return figures.messagesRead > cursor.quick.messagesRead ||
           figures.messagesLeft > cursor.quick.messagesLeft;
  }
  static bool MayPassQuickly(const UsersCursor& cursor, const UserCounters& figures) {
    const UsersQuickBars& quick = cursor.quick;
    return figures.timesOn > quick.timesOn || figures.uploads > quick.uploads ||
           figures.downloads > quick.downloads || figures.uploadBytes > quick.uploadBytes ||
           figures.downloadBytes > quick.downloadBytes;
  }
  // Sets the quick bars of one pass's cursors from the period tables' bars.
  void UpdateQuickBars(std::vector<InfoCursor>& cursors) const;
  void UpdateQuickBars(std::vector<UsersCursor>& cursors) const;
  double LowestBar(const std::vector<std::size_t>& periods, RankCategory category) const;
  bool MayPass(const InfoCursor& cursor, const InfoFigures& figures) const;
  bool MayPass(const UsersCursor& cursor, const UserCounters& figures) const;
  // Notes a candidate given to a period's table in its bar.
  void NoteIfPasses(std::size_t period, RankCategory category, double read);
  static std::size_t Index(RankCategory category) { return static_cast<std::size_t>(category); }

  PeriodOptions options_;
  double slToExc_;
  ExcludedNames excludedNames_;
  std::optional<HistoryFile> found_;
  HistoryPlan plan_;
  // Slots 0 to kPeriodCount - 1: the asked periods' tables; the next
  // kPeriodCount: the closing tables of the periods that ended before tonight,
  // kClosingPlaces places each.
  std::array<std::optional<RankTables>, 2 * kPeriodCount> tables_;
  // Each table slot's bar, in the order of RankCategory.
  std::array<std::vector<PlaceBar>, 2 * kPeriodCount> bars_;
  std::unique_ptr<ReplacementFile> out_;
  std::optional<HistoryWriter> writer_;
  std::optional<SnapshotRecords<InfoCounters>> infoRecords_;
  std::optional<SnapshotRecords<UserCounters>> usersRecords_;
  std::vector<InfoCursor> infoCursors_;
  std::vector<UsersCursor> usersCursors_;
  // Bit i set: a cursor counts from the i-th snapshot of the pass's records.
  unsigned infoCursorSnapshots_ = 0;
  unsigned usersCursorSnapshots_ = 0;
  // Bit i set: the cursor of the users pass's i-th snapshot tells users apart
  // by their city checks as well.
  unsigned usersCitySnapshots_ = 0;
  std::vector<KeptSnapshot> keptInfo_;
  std::vector<KeptSnapshot> keptUsers_;
  std::array<long, kPeriodCount> leftOut_{};
  std::uint32_t passRecords_ = 0;
  double topCount_;
  CalendarDate today_;
  // The history's final tables, tonight's closings put in.
  ClosingPeriods closing_;
  std::array<std::optional<RankTables>, kPeriodCount> lastTables_;
  // After the users pass: tonight's closings into closing_, and the last
  // tables asked.
  void CloseEndedPeriods();
};

}  // namespace podium
