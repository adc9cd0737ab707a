#include "bulletin/web_json.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace podium {

namespace {

using nlohmann::ordered_json;

ordered_json PlaceJson(const WebPlace& place, bool callers) {
  ordered_json json{
      {"place", place.place}, {"name", place.name}, {"text", place.text}, {"number", place.number}};
  if (callers) {
    json["lastCall"] = ordered_json{
        {"time", place.time},
        {"dateText", place.date},
        {"datePrinted", place.datePrinted},
        {"date", place.isoDate ? ordered_json(*place.isoDate) : ordered_json(nullptr)}};
  }
  return json;
}

ordered_json NightJson(const ActivityNight& n) {
  return ordered_json{{"date", IsoDate(n.date)},
                      {"infoRecords", n.infoRecords},
                      {"infoRecordsNamed", n.infoLive},
                      {"usersRecords", n.usersRecords},
                      {"usersRecordsNotDeleted", n.usersLive},
                      {"calls", n.calls},
                      {"uploads", n.uploads},
                      {"downloads", n.downloads},
                      {"uploadBytes", n.uploadBytes},
                      {"downloadBytes", n.downloadBytes},
                      {"messagesRead", n.messagesRead},
                      {"messagesLeft", n.messagesLeft}};
}

}  // namespace

std::string WebJson(const WebTops& tops) {
  char time[16];
  std::snprintf(time, sizeof time, "T%02d:%02d:%02d", tops.time.hours % 100,
                tops.time.minutes % 100, tops.time.seconds % 100);
  ordered_json json{{"format", kWebJsonFormat},
                    {"bbsName", tops.bbsName},
                    {"processed", IsoDate(tops.date) + time},
                    {"top", tops.top}};
  ordered_json sections = ordered_json::array();
  for (const WebSection& section : tops.sections) {
    ordered_json tables = ordered_json::array();
    for (const WebTable& table : section.tables) {
      ordered_json places = ordered_json::array();
      for (const WebPlace& place : table.places) {
        places.push_back(PlaceJson(place, table.callers));
      }
      tables.push_back(ordered_json{
          {"statistic", table.statistic}, {"caption", table.caption}, {"places", places}});
    }
    sections.push_back(
        ordered_json{{"period", section.key}, {"title", section.title}, {"tables", tables}});
  }
  json["sections"] = sections;
  ordered_json growth = ordered_json::array();
  for (const WebGrowth& g : tops.growth) {
    ordered_json night{{"date", IsoDate(g.date)}, {"days", g.days}};
    for (std::size_t series = 0; series < g.counts.size(); ++series) {
      night[std::string(kGrowthKeys[series])] =
          g.counts[series] ? ordered_json(*g.counts[series]) : ordered_json(nullptr);
    }
    growth.push_back(night);
  }
  json["activity"] =
      ordered_json{{"tonight", tops.tonight ? NightJson(*tops.tonight) : ordered_json(nullptr)},
                   {"growth", growth}};
  return json.dump(2) + "\n";
}

}  // namespace podium
