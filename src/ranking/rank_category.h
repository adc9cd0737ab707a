#pragma once

#include <array>

#include "bbsdata/user_record.h"
#include "config/settings.h"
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

// The seven tables of a run, made once the top count is known.
class RankTables {
 public:
  explicit RankTables(double topCount);
  RankTable& operator[](RankCategory category);
  const RankTable& operator[](RankCategory category) const;
};

// Whether a 25-character name is one of "Exc 1" to "Exc 5" (letters a to z
// compared as capitals, the name's trailing blanks removed, the setting's kept).
bool ExcludedNameTest(const Settings& settings, std::string_view name);

// Whether a user of this security level is kept out of the two download tables.
bool DownloadLevelRule(double slToExc, int securityLevel);

// Inserts the MessagesRead and MessagesLeft candidates of a record that is not
// excluded; its name is already in display form.
void RankInfoRecord(RankTables& tables, const InfoUserRecord& record,
                    const ComparingCallback& showComparing);

// Inserts the users-file candidates of a record that is not excluded, in the
// order DownloadBytes, DownloadCount (unless barred), UploadBytes, UploadCount,
// TimesOn.
void RankUsersRecord(RankTables& tables, const UserRecord& record, double slToExc,
                     const ComparingCallback& showComparing);

}  // namespace podium
