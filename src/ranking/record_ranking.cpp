#include "ranking/rank_category.h"

#include <string>

#include "bulletin/number_text.h"

namespace podium {

namespace {

std::string_view Text(const auto& field) { return {field.data(), field.size()}; }

void Insert(RankTable& table, double value, NumberKind kind, std::string_view name,
            const ComparingCallback& showComparing) {
  table.InsertCandidate(NumberToText(value, kind), name, {}, {}, showComparing);
}

}  // namespace

void RankInfoRecord(RankTables& tables, const InfoUserRecord& record,
                    const ComparingCallback& showComparing) {
  const std::string_view name = record.nameText();
  Insert(tables[RankCategory::kMessagesRead], record.messagesRead, NumberKind::kSingle, name,
         showComparing);
  Insert(tables[RankCategory::kMessagesLeft], record.messagesLeft, NumberKind::kSingle, name,
         showComparing);
}

// The counters are unsigned in the file, so a user with more than 32,767 calls
// ranks by the true count instead of dropping out as a negative number.
void RankUsersRecord(RankTables& tables, const UserRecord& record, double slToExc,
                     const ComparingCallback& showComparing) {
  const std::string_view name = record.nameText();
  if (!DownloadLevelRule(slToExc, record.securityLevel)) {
    Insert(tables[RankCategory::kDownloadBytes], record.downloadBytes, NumberKind::kDouble, name,
           showComparing);
    Insert(tables[RankCategory::kDownloadCount], record.downloads, NumberKind::kInteger, name,
           showComparing);
  }
  Insert(tables[RankCategory::kUploadBytes], record.uploadBytes, NumberKind::kDouble, name,
         showComparing);
  Insert(tables[RankCategory::kUploadCount], record.uploads, NumberKind::kInteger, name,
         showComparing);
  tables[RankCategory::kTimesOn].InsertCandidate(NumberToText(record.timesOn, NumberKind::kInteger),
                                                 name, Text(record.lastTimeOn),
                                                 Text(record.lastDateOn), showComparing);
}

}  // namespace podium
