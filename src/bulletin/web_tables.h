#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "history/activity_file.h"
#include "platform/clock.h"
#include "ranking/rank_category.h"

namespace podium {

// One set of seven tables a run made, and the words that name it: "All Time",
// "This Week", "Last Month".
struct WebTablesMade {
  std::string title;
  const RankTables* tables = nullptr;
};

// A place that holds a user, with its texts as the bulletins print them, in
// UTF-8.
struct WebPlace {
  int place = 0;
  std::string name;   // trailing blanks removed
  std::string text;   // the number as printed, leading blanks removed: "1,234"
  double number = 0;  // what `text` stands for
  // The callers table only: the time and date of the last call as held, the
  // date as printed (mm/dd/yy), and as yyyy-mm-dd when the field is a date.
  std::string time;
  std::string date;
  std::string datePrinted;
  std::optional<std::string> isoDate;
};

struct WebTable {
  std::string statistic;  // "messages-read"
  std::string caption;    // "Messages read"
  std::string heading;    // the number column's header: "Messages"
  bool callers = false;
  std::vector<WebPlace> places;
};

struct WebSection {
  std::string key;    // "all-time", "this-week"
  std::string title;  // "All Time", "This Week"
  std::vector<WebTable> tables;
};

// One night's growth of the charted counts since the night before it in the
// activity file (`days` apart), or nothing where the count went down or its
// file lost records (a pack, a reset): that growth cannot be told.
struct WebGrowth {
  CalendarDate date;
  long days = 1;
  std::array<std::optional<std::int64_t>, 4> counts;  // calls, messages left, uploads, downloads
};

inline constexpr std::array<std::string_view, 4> kGrowthKeys = {"calls", "messagesLeft", "uploads",
                                                                "downloads"};
inline constexpr std::array<std::string_view, 4> kGrowthNames = {"Calls", "Messages left",
                                                                 "Uploads", "Downloads"};
// The nights the chart covers, the newest night's among them.
inline constexpr long kChartDays = 90;

// Everything the page and the JSON show.
struct WebTops {
  std::string bbsName;
  CalendarDate date;
  TimeOfDay time;
  int top = 0;
  std::vector<WebSection> sections;
  std::optional<ActivityNight> tonight;
  std::vector<WebGrowth> growth;  // ending on the newest night, within kChartDays
  CalendarDate chartEnd;
};

// The places of every table made, and the growth of the activity nights (the
// newest last; none without an activity file).
WebTops CollectWebTops(const Settings& settings, const CalendarDate& date, const TimeOfDay& time,
                       std::span<const WebTablesMade> made, const ActivityNights& nights);

// "961130" as "1996-11-30" (years 80 to 99 are 19xx, 00 to 79 20xx), nothing
// for a field that is not six digits of a calendar date.
std::optional<std::string> IsoCallDate(std::string_view yymmdd);

// "This Week" as "this-week".
std::string SectionKey(std::string_view title);

}  // namespace podium
