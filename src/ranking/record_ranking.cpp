#include <string>

#include "numbers/number_text.h"
#include "ranking/rank_category.h"

namespace podium {

namespace {

std::string_view Text(const auto& field) { return {field.data(), field.size()}; }

}  // namespace

void RankInfoRecord(RankTables& tables, const InfoUserRecord& record) {
  const std::string_view name = record.nameText();
  tables[RankCategory::kMessagesRead].InsertValue(record.messagesRead, NumberKind::kSingle, name,
                                                  {}, {});
  tables[RankCategory::kMessagesLeft].InsertValue(record.messagesLeft, NumberKind::kSingle, name,
                                                  {}, {});
}

// The counters are unsigned in the file, so a user with more than 32,767 calls
// ranks by the true count instead of dropping out as a negative number.
void RankUsersRecord(RankTables& tables, const UserRecord& record, double slToExc) {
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
}

}  // namespace podium
