#include "run/period_outputs.h"

#include <array>
#include <string>
#include <string_view>

#include "numbers/clock_text.h"

namespace podium {

namespace {

constexpr std::array<std::string_view, kPeriodCount> kPeriodOptionNames = {"--week", "--month",
                                                                           "--year"};
constexpr std::array<std::string_view, kPeriodCount> kPeriodWords = {" This Week", " This Month",
                                                                     " This Year"};
constexpr std::array<std::string_view, kPeriodCount> kLastOptionNames = {
    "--last-week", "--last-month", "--last-year"};
constexpr std::array<std::string_view, kPeriodCount> kLastWords = {" Last Week", " Last Month",
                                                                   " Last Year"};

std::string BulletinLabel(std::size_t period) {
  return std::string(kPeriodOptionNames[period]) + " bulletin";
}

std::string LastLabel(std::size_t period) {
  return std::string(kLastOptionNames[period]) + " bulletin";
}

}  // namespace

std::vector<NamedOutput> PeriodOutputs(const PeriodOptions& options) {
  std::vector<NamedOutput> outputs;
  if (!options.anyPeriod()) {
    return outputs;
  }
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    const auto add = [&](const std::string& path, const std::string& label) {
      if (path.empty()) return;
      outputs.push_back({label, path});
      for (const std::string& topic : PeriodTopicPaths(path)) {
        outputs.push_back({label, topic});
      }
    };
    add(options.bulletins[p], BulletinLabel(p));
    add(options.lastBulletins[p], LastLabel(p));
  }
  outputs.push_back({"--history", options.history});
  return outputs;
}

std::vector<PeriodBulletins> PeriodBulletinsOf(const PeriodTops& periods,
                                               const PeriodOptions& options) {
  std::vector<PeriodBulletins> bulletins;
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    const RankTables* tables = periods.Tables(p);
    if (tables && !options.bulletins[p].empty()) {
      bulletins.push_back({options.bulletins[p], BulletinLabel(p), kPeriodWords[p], tables, {}});
    }
  }
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    if (const RankTables* tables = periods.LastTables(p)) {
      PeriodBulletins last{options.lastBulletins[p], LastLabel(p), kLastWords[p], tables, {}};
      // The heading gives the period's first run and the run that closed it.
      if (const ClosingTables& closed = periods.Closing(p); closed.closed) {
        last.headingEnd = " - From " + ClockDate(closed.from) + " To " + ClockDate(closed.to);
      }
      bulletins.push_back(std::move(last));
    }
  }
  return bulletins;
}

}  // namespace podium
