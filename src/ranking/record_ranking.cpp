/*
 * Spreads the values of one record over the rank tables: two message tables for an info record, up
 * to five tables for a users record. Figures for a period take the same path, laid over the
 * counters in a copy of the record, so that one set of rules serves both.
 */
#include <array>
#include <string>

#include "numbers/number_text.h"
#include "ranking/rank_category.h"

namespace podium {

namespace {

// No time or date: the tables other than TimesOn leave those texts empty.
constexpr std::array<char, 0> kNoText{};

}  // namespace

void RankInfoRecord(RankTables& tables, const InfoUserRecord& record) {
  const auto& name = record.name;
  tables[RankCategory::kMessagesRead].InsertValue(record.messagesRead, NumberKind::kSingle, name,
                                                  kNoText, kNoText);
  tables[RankCategory::kMessagesLeft].InsertValue(record.messagesLeft, NumberKind::kSingle, name,
                                                  kNoText, kNoText);
}

// The counters are unsigned in the file, so a user with more than 32,767 calls
// ranks by the true count instead of dropping out as a negative number.
void RankUsersRecord(RankTables& tables, const UserRecord& record, double slToExc) {
  const auto& name = record.name;
  // The rule answers true for a user to leave out: with a setting of 100, level 100 enters neither
  // download table and level 99 enters both. Uploads and calls are ranked either way.
  if (!DownloadLevelRule(slToExc, record.securityLevel)) {
    tables[RankCategory::kDownloadBytes].InsertValue(record.downloadBytes, NumberKind::kDouble,
                                                     name, kNoText, kNoText);
    tables[RankCategory::kDownloadCount].InsertValue(record.downloads, NumberKind::kInteger, name,
                                                     kNoText, kNoText);
  }
  tables[RankCategory::kUploadBytes].InsertValue(record.uploadBytes, NumberKind::kDouble, name,
                                                 kNoText, kNoText);
  tables[RankCategory::kUploadCount].InsertValue(record.uploads, NumberKind::kInteger, name,
                                                 kNoText, kNoText);
  tables[RankCategory::kTimesOn].InsertValue(record.timesOn, NumberKind::kInteger, name,
                                             record.lastTimeOn, record.lastDateOn);
}

void RankInfoFigures(RankTables& tables, const InfoUserRecord& record,
                     const InfoFigures& figures) {
  InfoUserRecord period = record;
  // The cast rounds a count that a single cannot hold: 16777217 becomes 16777216.
  period.messagesRead = static_cast<float>(figures.messagesRead);
  period.messagesLeft = static_cast<float>(figures.messagesLeft);
  RankInfoRecord(tables, period);
}

void RankUsersFigures(RankTables& tables, const UserRecord& record, const UsersFigures& figures,
                      double slToExc) {
  // The copy keeps the name, security level and last call. Each counter that RankUsersRecord ranks
  // must be replaced below, or the record's own total would be ranked among the period's.
  UserRecord period = record;
  period.timesOn = figures.timesOn;
  period.uploads = figures.uploads;
  period.downloads = figures.downloads;
  period.uploadBytes = figures.uploadBytes;
  period.downloadBytes = figures.downloadBytes;
  RankUsersRecord(tables, period, slToExc);
}

}  // namespace podium
