#include "ranking/rank_category.h"

#include <cstdint>
#include <string>
#include <tuple>

#include "numbers/ascii_case.h"
#include "numbers/number_text.h"
#include "platform/run_failure.h"

namespace podium {

RankTables::RankTables(double topCount, int textsRoom)
    : texts_{RankTexts(textsRoom), RankTexts(textsRoom)} {
  for (std::size_t i = 0; i < tables_.size(); ++i) {
    const auto category = static_cast<RankCategory>(i);
    const bool infoFile =
        category == RankCategory::kMessagesRead || category == RankCategory::kMessagesLeft;
    tables_[i].emplace(topCount, texts_[infoFile ? 0 : 1]);
  }
}

void RankTables::NoSuchCategory(RankCategory category) {
  throw RunFailure(kInternalError,
                   "no rank category " + std::to_string(static_cast<int>(category)));
}

namespace {

// Whether `name` without its trailing blanks is `excluded`, letters a to z taken
// as capitals. Asked for every record against five settings, so it decides from
// the first letter where it can, without trimming the name first: the trimmed
// name is `excluded` exactly when the name starts with it, is blank after it,
// and its last letter is no blank (else the trimmed name is shorter).
bool IsExcludedName(std::string_view name, std::string_view excluded) {
  const std::size_t length = excluded.size();
  if (length > name.size() || (length > 0 && AsciiCapital(name[0]) != AsciiCapital(excluded[0]))) {
    return false;
  }
  if (length > 0 && name[length - 1] == ' ') {
    return false;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (AsciiCapital(name[i]) != AsciiCapital(excluded[i])) {
      return false;
    }
  }
  for (std::size_t i = length; i < name.size(); ++i) {
    if (name[i] != ' ') {  // blanks only: a NUL or any other byte stays part of the name
      return false;
    }
  }
  return true;
}

}  // namespace

bool ExcludedNameTest(const Settings& settings, std::string_view name) {
  for (const std::string& excluded : settings.excluded) {
    if (IsExcludedName(name, excluded)) {
      return true;
    }
  }
  return false;
}

ExcludedNames::ExcludedNames(const Settings& settings) : settings_(settings) {
  static_assert(std::tuple_size_v<decltype(settings.excluded)> <= 8, "a bit for each setting");
  for (std::size_t i = 0; i < settings.excluded.size(); ++i) {
    const std::string& excluded = settings.excluded[i];
    const auto bit = static_cast<std::uint8_t>(1U << i);
    if (excluded.empty()) {
      firstBytes_[static_cast<unsigned char>(' ')] |= bit;
    } else if (excluded.back() != ' ') {
      // Both cases of a letter a to z lead to it; any other byte only to itself.
      firstBytes_[static_cast<unsigned char>(AsciiCapital(excluded[0]))] |= bit;
      firstBytes_[static_cast<unsigned char>(AsciiSmall(excluded[0]))] |= bit;
    }
  }
}

bool ExcludedNames::AnyMatches(std::uint8_t marked, std::string_view name) const {
  for (std::size_t i = 0; i < settings_.excluded.size(); ++i) {
    if ((marked >> i & 1U) != 0 && IsExcludedName(name, settings_.excluded[i])) {
      return true;
    }
  }
  return false;
}

void RankInfoFigures(RankTables& tables, const InfoUserRecord& record,
                     const InfoCounters& figures) {
  InfoUserRecord period = record;
  period.messagesRead = static_cast<float>(figures.messagesRead);
  period.messagesLeft = static_cast<float>(figures.messagesLeft);
  RankInfoRecord(tables, period);
}

void RankUsersFigures(RankTables& tables, const UserRecord& record, const UserCounters& figures,
                      double slToExc) {
  UserRecord period = record;
  period.timesOn = figures.timesOn;
  period.uploads = figures.uploads;
  period.downloads = figures.downloads;
  period.uploadBytes = figures.uploadBytes;
  period.downloadBytes = figures.downloadBytes;
  RankUsersRecord(tables, period, slToExc);
}

}  // namespace podium
