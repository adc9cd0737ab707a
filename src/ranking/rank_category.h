#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "bbsdata/user_record.h"
#include "config/settings.h"
#include "history/period_figures.h"
#include "ranking/rank_table.h"

namespace podium {

enum class RankCategory {
  kMessagesRead,
  kMessagesLeft,
  kUploadBytes,
  kUploadCount,
  kDownloadBytes,
  kDownloadCount,
  kTimesOn,
};
constexpr int kRankCategoryCount = 7;

// The seven tables of a run, made once the top count is known, all slots empty.
class RankTables {
 public:
  // topCount as RankTable takes it; throws RunFailure(kInternalError) otherwise.
  // textsRoom is the room of the tables' ring of texts (RankTexts).
  explicit RankTables(double topCount, int textsRoom = RankTexts::kRoom);
  // The tables refer to the ring of texts they share by its address.
  RankTables(const RankTables&) = delete;
  RankTables& operator=(const RankTables&) = delete;
  // Throws RunFailure(kInternalError) for a value that is not a category. Inline:
  // every candidate of a run comes through here.
  RankTable& operator[](RankCategory category) { return *tables_[Index(category)]; }
  const RankTable& operator[](RankCategory category) const { return *tables_[Index(category)]; }
  // The number of places, the same in every table: the position a record's
  // insertions leave on the "Comparing" line.
  int places() const { return tables_.front()->places(); }
  // A record's texts, for the candidates it gives these tables (InsertCandidate).
  template <typename Name, typename Time, typename Date>
  static RecordTexts<Name, Time, Date> Texts(const Name& name, const Time& time, const Date& date) {
    return {name, time, date};
  }

 private:
  static std::size_t Index(RankCategory category) {
    const auto index = static_cast<unsigned>(category);
    if (index >= static_cast<unsigned>(kRankCategoryCount)) {
      NoSuchCategory(category);
    }
    return index;
  }
  [[noreturn]] static void NoSuchCategory(RankCategory category);

  // The texts the tables of the users-information file share, and those the
  // users file's share: the tables of one file touch nothing of the other's.
  std::array<RankTexts, 2> texts_;  // before the tables, which join them
  std::array<std::optional<RankTable>, kRankCategoryCount> tables_;
};

// True when the name is excluded from every table: it is one of "Exc 1" to
// "Exc 5", the letters a to z compared as capitals, the name's trailing blanks
// removed and the setting's kept. So a setting with a trailing blank never
// matches, and an empty setting matches a name of blanks only (not one of NULs).
bool ExcludedNameTest(const Settings& settings, std::string_view name);

// ExcludedNameTest for names read one after the other, deciding most of them
// from their first byte: a table tells, for each first byte (a to z as
// capitals), which excluded names can match a name that starts with it. An
// empty setting marks the blank, since it matches names of blanks; one with a
// trailing blank matches nobody and marks nothing. Only the settings marked
// for the name's first byte are compared with it: comparing all five took 1.1%
// more of a whole run's instructions (0.357e9 instead of 0.353e9 with
// 1,000,000 random records in each file, top count 50, two excluded names).
// The settings must outlive it.
class ExcludedNames {
 public:
  explicit ExcludedNames(const Settings& settings);
  bool Contains(std::string_view name) const {
    if (name.empty()) {
      return ExcludedNameTest(settings_, name);
    }
    const std::uint8_t marked = firstBytes_[static_cast<unsigned char>(name[0])];
    return marked != 0 && AnyMatches(marked, name);
  }

 private:
  // Whether one of the settings whose bits are set in `marked` matches.
  bool AnyMatches(std::uint8_t marked, std::string_view name) const;

  const Settings& settings_;
  // Bit i for setting i ("Exc 1" is bit 0).
  std::array<std::uint8_t, 256> firstBytes_{};
};

// True when the user is kept out of the two download tables (the rule keeps out,
// it does not let in): "SLtoEXC" is above 0 and the level is at least that number.
inline bool DownloadLevelRule(double slToExc, int securityLevel) {
  return slToExc > 0 && securityLevel >= slToExc;
}

// Inserts the MessagesRead and then the MessagesLeft candidate of a record that
// is not excluded, as single-precision number text, its name as stored or in
// display form (the tables show it in display form). Inline, as the next: a
// pass calls them for every record, nearly every insertion stops at its first
// comparison, and the calls, saving and restoring their registers, made a
// whole run 3.5% more instructions (1.019e9 instead of 0.985e9 with 1,000,000
// random records in each file, top count 50).
inline void RankInfoRecord(RankTables& tables, const InfoUserRecord& record) {
  static constexpr std::array<char, 0> kNoText{};
  auto texts = RankTables::Texts(record.name, kNoText, kNoText);
  tables[RankCategory::kMessagesRead].InsertCandidate(record.messagesRead, NumberKind::kSingle,
                                                      texts);
  tables[RankCategory::kMessagesLeft].InsertCandidate(record.messagesLeft, NumberKind::kSingle,
                                                      texts);
}

// Inserts the users-file candidates of a record that is not excluded, in the
// order DownloadBytes, DownloadCount (both unless DownloadLevelRule bars the
// user), UploadBytes, UploadCount, TimesOn (with the time and date of the last
// call). Byte totals go in as double-precision number text, the counters as the
// integer number text of their unsigned value: so a user with more than 32,767
// calls ranks by the true count instead of dropping out as a negative number.
// Its name as stored or in display form, as for RankInfoRecord.
inline void RankUsersRecord(RankTables& tables, const UserRecord& record, double slToExc) {
  auto texts = RankTables::Texts(record.name, record.lastTimeOn, record.lastDateOn);
  if (!DownloadLevelRule(slToExc, record.securityLevel)) {
    tables[RankCategory::kDownloadBytes].InsertCandidate(record.downloadBytes, NumberKind::kDouble,
                                                         texts);
    tables[RankCategory::kDownloadCount].InsertCandidate(record.downloads, texts);
  }
  tables[RankCategory::kUploadBytes].InsertCandidate(record.uploadBytes, NumberKind::kDouble,
                                                     texts);
  tables[RankCategory::kUploadCount].InsertCandidate(record.uploads, texts);
  tables[RankCategory::kTimesOn].InsertCandidate(record.timesOn, texts, true);
}

// The same for a period's tables: the record's figures (what its counters grew
// by in the period) take the place of its counters, and become number text as
// the counters do, the message counts rounded to single precision. The record
// gives the name (as stored or in display form), the time and date of the last
// call and the security level.
void RankInfoFigures(RankTables& tables, const InfoUserRecord& record, const InfoCounters& figures);
void RankUsersFigures(RankTables& tables, const UserRecord& record, const UserCounters& figures,
                      double slToExc);

}  // namespace podium
