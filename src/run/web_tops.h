#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bulletin/bulletin_writer.h"
#include "bulletin/output_check.h"
#include "config/settings.h"
#include "history/activity_file.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "ranking/rank_category.h"
#include "run/command_line.h"

namespace podium {

// The files a run with web options writes besides the bulletins: the page,
// the JSON document, the activity file. None when no web option is asked.
std::vector<NamedOutput> WebOutputs(const WebOptions& options);

// The tops for the web of one run: the activity file as found, tonight's
// totals (taken by both passes), and after the passes the page, the JSON and
// the new activity file, for publishing with the bulletins.
class WebTopsRun {
 public:
  // Reads the activity file (ReadActivityFile: 75 when it is damaged).
  WebTopsRun(FileSystem& files, const WebOptions& options, const CalendarDate& today);

  ActivityTotals& totals() { return totals_; }

  // Writes the asked files from the all-time tables and each period's, and
  // gives them, written in full, for publishing.
  std::vector<ReplacementFile*> Write(const Settings& settings, Clock& clock,
                                      const RankTables& allTime,
                                      std::span<const PeriodBulletins> periods);

 private:
  FileSystem& files_;
  WebOptions options_;
  CalendarDate today_;
  ActivityNights found_;
  ActivityTotals totals_;
  std::vector<std::unique_ptr<ReplacementFile>> written_;
};

}  // namespace podium
