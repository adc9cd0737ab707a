#include "run/web_tops.h"

#include "bulletin/web_json.h"
#include "bulletin/web_page.h"
#include "bulletin/web_tables.h"

namespace podium {

namespace {

constexpr std::string_view kHtmlLabel = "--html page";
constexpr std::string_view kJsonLabel = "--json file";
constexpr std::string_view kActivityLabel = "--activity file";

std::string_view Trimmed(std::string_view words) {
  while (words.starts_with(' ')) words.remove_prefix(1);
  return words;
}

}  // namespace

std::vector<NamedOutput> WebOutputs(const WebOptions& options) {
  std::vector<NamedOutput> outputs;
  if (!options.any()) {
    return outputs;
  }
  if (!options.html.empty()) {
    outputs.push_back({std::string(kHtmlLabel), options.html});
  }
  if (!options.json.empty()) {
    outputs.push_back({std::string(kJsonLabel), options.json});
  }
  outputs.push_back({std::string(kActivityLabel), options.activity});
  return outputs;
}

WebTopsRun::WebTopsRun(FileSystem& files, const WebOptions& options, const CalendarDate& today)
    : files_(files), options_(options), today_(today) {
  found_ = ReadActivityFile(files_, options_.activity);
}

std::vector<ReplacementFile*> WebTopsRun::Write(const Settings& settings, Clock& clock,
                                                const RankTables& allTime,
                                                std::span<const PeriodBulletins> periods) {
  ActivityNight tonight = totals_.night();
  tonight.date = today_;
  const ActivityNights nights = WithNight(found_, tonight);
  std::vector<WebTablesMade> made{{"All Time", &allTime}};
  for (const PeriodBulletins& period : periods) {
    made.push_back({std::string(Trimmed(period.periodWords)), period.tables});
  }
  const WebTops tops = CollectWebTops(settings, clock.Today(), clock.Now(), made, nights);
  auto write = [&](const std::string& path, std::string_view label, const std::string& text) {
    std::unique_ptr<ReplacementFile>& file =
        written_.emplace_back(files_.BeginReplace(path, label));
    file->Write(text);
  };
  if (!options_.html.empty()) {
    write(options_.html, kHtmlLabel, WebPage(tops));
  }
  if (!options_.json.empty()) {
    write(options_.json, kJsonLabel, WebJson(tops));
  }
  write(options_.activity, kActivityLabel, ActivityText(nights));
  std::vector<ReplacementFile*> files;
  for (auto& file : written_) {
    files.push_back(file.get());
  }
  return files;
}

}  // namespace podium
