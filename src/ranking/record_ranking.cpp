#include <cmath>
#include <limits>
#include <string>

#include "bulletin/number_text.h"
#include "ranking/rank_category.h"

namespace podium {

namespace {

std::string_view Text(const auto& field) { return {field.data(), field.size()}; }

// Below these magnitudes a whole number's text holds every one of its digits
// (an integer's always does), so the text reads back as the number itself.
double ExactWholeLimit(NumberKind kind) {
  switch (kind) {
    case NumberKind::kInteger:
      return std::numeric_limits<double>::infinity();
    case NumberKind::kSingle:
      return 1e7;
    case NumberKind::kDouble:
      break;
  }
  return 1e16;
}

// What the table will read the candidate's text as. Counters and byte totals
// are whole numbers, and a users file brings a million of them, nearly all of
// which stay out of the places: knowing the value spares reading each text back.
double ValueRead(double value, NumberKind kind, const std::string& text) {
  if (value == std::floor(value) && std::fabs(value) < ExactWholeLimit(kind)) {
    return value;
  }
  return TextToNumber(text);
}

void Insert(RankTable& table, double value, NumberKind kind, std::string_view name,
            std::string_view time, std::string_view date, const ComparingCallback& showComparing) {
  const std::string text = NumberToText(value, kind);
  table.InsertCandidate(ValueRead(value, kind, text), text, name, time, date, showComparing);
}

}  // namespace

void RankInfoRecord(RankTables& tables, const InfoUserRecord& record,
                    const ComparingCallback& showComparing) {
  const std::string_view name = record.nameText();
  Insert(tables[RankCategory::kMessagesRead], record.messagesRead, NumberKind::kSingle, name, {},
         {}, showComparing);
  Insert(tables[RankCategory::kMessagesLeft], record.messagesLeft, NumberKind::kSingle, name, {},
         {}, showComparing);
}

// The counters are unsigned in the file, so a user with more than 32,767 calls
// ranks by the true count instead of dropping out as a negative number.
void RankUsersRecord(RankTables& tables, const UserRecord& record, double slToExc,
                     const ComparingCallback& showComparing) {
  const std::string_view name = record.nameText();
  if (!DownloadLevelRule(slToExc, record.securityLevel)) {
    Insert(tables[RankCategory::kDownloadBytes], record.downloadBytes, NumberKind::kDouble, name,
           {}, {}, showComparing);
    Insert(tables[RankCategory::kDownloadCount], record.downloads, NumberKind::kInteger, name, {},
           {}, showComparing);
  }
  Insert(tables[RankCategory::kUploadBytes], record.uploadBytes, NumberKind::kDouble, name, {}, {},
         showComparing);
  Insert(tables[RankCategory::kUploadCount], record.uploads, NumberKind::kInteger, name, {}, {},
         showComparing);
  Insert(tables[RankCategory::kTimesOn], record.timesOn, NumberKind::kInteger, name,
         Text(record.lastTimeOn), Text(record.lastDateOn), showComparing);
}

}  // namespace podium
