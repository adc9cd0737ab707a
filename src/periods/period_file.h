#pragma once

#include <array>
#include <cstdint>

#include "bbsdata/info_file_reader.h"
#include "bbsdata/user_record.h"
#include "bbsdata/users_file_reader.h"
#include "history/history_records.h"
#include "numbers/number_text.h"
#include "periods/place_bar.h"
#include "ranking/rank_category.h"

namespace podium {

// What the period code knows of one BBS file, so that one template takes the
// period figures of USERS.INF and of USERS alike: the file's counters (one
// struct from the reader through the history to the figures), the record its
// tables show, the tables its figures go to, and how a record's bytes as read
// give each of them. A pass reads most records' name and counters alone, and
// decodes the whole record only of one that may rank or must be held.

namespace period_file_detail {

// What a table orders a figure by: its number text's value, as the tables
// read it. A figure of 0 or below (most users grew in one counter only) can
// take no place whatever it reads as, and is left at 0 without the reading.
inline double TableValue(std::int64_t messages) {
  return messages > 0 ? NumberTextValue(static_cast<float>(messages), NumberKind::kSingle) : 0;
}

inline double TableValue(double bytes) {
  return bytes > 0 ? NumberTextValue(bytes, NumberKind::kDouble) : 0;
}

}  // namespace period_file_detail

struct InfoPeriodFile {
  using Counters = InfoCounters;
  using Record = InfoUserRecord;
  using Reader = InfoRecords;
  using Bytes = InfoRecords::UserBytes;
  // USERS.INF holds nothing of a user but the name and the counters: the name
  // is the identity.
  static constexpr bool kHasCity = false;
  // The tables of its figures, in the order of TableValues.
  static constexpr std::array<RankCategory, 2> kCategories = {RankCategory::kMessagesRead,
                                                              RankCategory::kMessagesLeft};

  static Bytes ReadBack(Reader& reader, std::uint32_t number) {
    return reader.ReadUserBytes(number);
  }
  static const char* NameOf(Bytes bytes) { return InfoRecords::StoredNameOf(bytes); }
  static std::uint32_t CityCheckOf(Bytes) { return 0; }
  static Counters CountersOf(Bytes bytes) {
    return Counters{InfoRecords::StoredMessagesReadOf(bytes),
                    InfoRecords::StoredMessagesLeftOf(bytes)};
  }
  static Record Decode(Bytes bytes) { return InfoRecords::DecodeUser(bytes); }

  // Figures of 0 or below never take a place, so a record whose figures are
  // all such (most users, on most nights) is not ranked at all.
  static bool MayTakeAPlace(const Counters& figures) {
    return figures.messagesRead > 0 || figures.messagesLeft > 0;
  }
  static std::array<double, 2> TableValues(const Counters& figures) {
    using period_file_detail::TableValue;
    return {TableValue(figures.messagesRead), TableValue(figures.messagesLeft)};
  }
  // The quick bars (QuickBar) of the tables' bars, given by `bar` for each
  // category, as whole values of the figures' own types.
  template <class Bar>
  static Counters QuickBars(const Bar& bar) {
    const auto quick = [&](RankCategory category) {
      return static_cast<std::int64_t>(QuickBar(bar(category), kLargestWholeSingle));
    };
    return Counters{quick(RankCategory::kMessagesRead), quick(RankCategory::kMessagesLeft)};
  }
  // Whether a figure is above its quick bar.
  static bool AnyAbove(const Counters& figures, const Counters& quick) {
    return figures.messagesRead > quick.messagesRead || figures.messagesLeft > quick.messagesLeft;
  }

  static bool Excluded(const Record& user, const ExcludedNames& excluded) {
    return excluded.Contains(user.nameText());
  }
  // Whether the user competes in the table of `category`: in both.
  static bool Competes(const Record&, RankCategory, double) { return true; }
  static void RankFigures(RankTables& tables, const Record& shown, const Counters& figures,
                          double) {
    RankInfoFigures(tables, shown, figures);
  }
};

struct UsersPeriodFile {
  using Counters = UserCounters;
  using Record = UserRecord;
  using Reader = UsersFileReader;
  using Bytes = UsersFileReader::Bytes;
  // A user's identity is the stored name with a check of the city.
  static constexpr bool kHasCity = true;
  static constexpr std::array<RankCategory, 5> kCategories = {
      RankCategory::kTimesOn, RankCategory::kUploadCount, RankCategory::kDownloadCount,
      RankCategory::kUploadBytes, RankCategory::kDownloadBytes};

  static Bytes ReadBack(Reader& reader, std::uint32_t number) { return reader.RecordBytes(number); }
  static const char* NameOf(Bytes bytes) { return UsersFileReader::StoredNameOf(bytes); }
  static std::uint32_t CityCheckOf(Bytes bytes) {
    return CityCheck(UsersFileReader::StoredCityOf(bytes));
  }
  static Counters CountersOf(Bytes bytes) { return UsersFileReader::DecodeCounters(bytes); }
  static Record Decode(Bytes bytes) { return UsersFileReader::Decode(bytes); }

  static bool MayTakeAPlace(const Counters& figures) {
    return (figures.timesOn | figures.uploads | figures.downloads) != 0 ||
           figures.uploadBytes > 0 || figures.downloadBytes > 0;
  }
  static std::array<double, 5> TableValues(const Counters& figures) {
    using period_file_detail::TableValue;
    return {static_cast<double>(figures.timesOn), static_cast<double>(figures.uploads),
            static_cast<double>(figures.downloads), TableValue(figures.uploadBytes),
            TableValue(figures.downloadBytes)};
  }
  template <class Bar>
  static Counters QuickBars(const Bar& bar) {
    const auto count = [&](RankCategory category) {
      return static_cast<std::uint16_t>(QuickBar(bar(category), kLargestCount));
    };
    const auto bytes = [&](RankCategory category) {
      return QuickBar(bar(category), kLargestWholeDouble);
    };
    return Counters{count(RankCategory::kTimesOn), count(RankCategory::kUploadCount),
                    count(RankCategory::kDownloadCount), bytes(RankCategory::kUploadBytes),
                    bytes(RankCategory::kDownloadBytes)};
  }
  static bool AnyAbove(const Counters& figures, const Counters& quick) {
    return figures.timesOn > quick.timesOn || figures.uploads > quick.uploads ||
           figures.downloads > quick.downloads || figures.uploadBytes > quick.uploadBytes ||
           figures.downloadBytes > quick.downloadBytes;
  }

  static bool Excluded(const Record& record, const ExcludedNames& excluded) {
    return record.deleteFlag == 'Y' || excluded.Contains(record.nameText());
  }
  // The download tables keep out a user the level rule bars.
  static bool Competes(const Record& record, RankCategory category, double slToExc) {
    return (category != RankCategory::kDownloadBytes && category != RankCategory::kDownloadCount) ||
           !DownloadLevelRule(slToExc, record.securityLevel);
  }
  static void RankFigures(RankTables& tables, const Record& shown, const Counters& figures,
                          double slToExc) {
    RankUsersFigures(tables, shown, figures, slToExc);
  }
};

}  // namespace podium
