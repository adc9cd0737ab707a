#include "run/period_outputs.h"

#include <array>
#include <string>
#include <string_view>

namespace podium {

namespace {

constexpr std::array<std::string_view, kPeriodCount> kPeriodOptionNames = {"--week", "--month",
                                                                           "--year"};
constexpr std::array<std::string_view, kPeriodCount> kPeriodWords = {" This Week", " This Month",
                                                                     " This Year"};

std::string BulletinLabel(std::size_t period) {
  return std::string(kPeriodOptionNames[period]) + " bulletin";
}

}  // namespace

std::vector<NamedOutput> PeriodOutputs(const PeriodOptions& options) {
  std::vector<NamedOutput> outputs;
  if (!options.anyPeriod()) {
    return outputs;
  }
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    const std::string& path = options.bulletins[p];
    if (path.empty()) {
      continue;
    }
    outputs.push_back({BulletinLabel(p), path});
    for (const std::string& topic : PeriodTopicPaths(path)) {
      outputs.push_back({BulletinLabel(p), topic});
    }
  }
  outputs.push_back({"--history", options.history});
  return outputs;
}

std::vector<PeriodBulletins> PeriodBulletinsOf(const PeriodTops& periods,
                                               const PeriodOptions& options) {
  std::vector<PeriodBulletins> bulletins;
  for (std::size_t p = 0; p < kPeriodCount; ++p) {
    if (const RankTables* tables = periods.Tables(p)) {
      bulletins.push_back({options.bulletins[p], BulletinLabel(p), kPeriodWords[p], tables});
    }
  }
  return bulletins;
}

}  // namespace podium
