#include <string>

#include "numbers/number_text.h"
#include "ranking/rank_category.h"

namespace podium {

namespace {

std::string_view Text(const auto& field) { return {field.data(), field.size()}; }

// Every table of a run has the same top count, so each insertion of a record
// would show the same "Comparing" text at the same place, with nothing written
// in between: showing it once, after the record's last insertion, leaves the
// same screen.
void ShowComparing(const RankTables& tables, const ComparingCallback& showComparing) {
  showComparing(tables[RankCategory::kTimesOn].places());
}

}  // namespace

void RankInfoRecord(RankTables& tables, const InfoUserRecord& record,
                    const ComparingCallback& showComparing) {
  const std::string_view name = record.nameText();
  tables[RankCategory::kMessagesRead].InsertValue(record.messagesRead, NumberKind::kSingle, name,
                                                  {}, {});
  tables[RankCategory::kMessagesLeft].InsertValue(record.messagesLeft, NumberKind::kSingle, name,
                                                  {}, {});
  ShowComparing(tables, showComparing);
}

// The counters are unsigned in the file, so a user with more than 32,767 calls
// ranks by the true count instead of dropping out as a negative number.
void RankUsersRecord(RankTables& tables, const UserRecord& record, double slToExc,
                     const ComparingCallback& showComparing) {
  const std::string_view name = record.nameText();
  if (!DownloadLevelRule(slToExc, record.securityLevel)) {
    tables[RankCategory::kDownloadBytes].InsertValue(record.downloadBytes, NumberKind::kDouble,
                                                     name, {}, {});
    tables[RankCategory::kDownloadCount].InsertValue(record.downloads, NumberKind::kInteger, name,
                                                     {}, {});
  }
  tables[RankCategory::kUploadBytes].InsertValue(record.uploadBytes, NumberKind::kDouble, name, {},
                                                 {});
  tables[RankCategory::kUploadCount].InsertValue(record.uploads, NumberKind::kInteger, name, {},
                                                 {});
  tables[RankCategory::kTimesOn].InsertValue(record.timesOn, NumberKind::kInteger, name,
                                             Text(record.lastTimeOn), Text(record.lastDateOn));
  ShowComparing(tables, showComparing);
}

}  // namespace podium
