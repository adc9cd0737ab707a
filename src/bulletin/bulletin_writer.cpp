#include "bulletin/bulletin_writer.h"

#include <array>
#include <vector>

#include "bulletin/heading_lines.h"
#include "bulletin/output_check.h"
#include "bulletin/text_copy.h"

namespace podium {

namespace {

// The three two-column tables in the order they are written; the callers table
// (TimesOn, before which the "Caller" file goes) follows them.
struct TwoColumnTable {
  RankCategory left;
  RankCategory right;
  std::string Settings::*headerPath;
};

constexpr std::array<TwoColumnTable, 3> kTwoColumnTables{{
    {RankCategory::kMessagesRead, RankCategory::kMessagesLeft, &Settings::readHead},
    {RankCategory::kUploadBytes, RankCategory::kUploadCount, &Settings::head},
    {RankCategory::kDownloadBytes, RankCategory::kDownloadCount, &Settings::downHead},
}};

}  // namespace

void WriteBulletins(FileSystem& files, Clock& clock, const Settings& settings,
                    const std::string& titleBanner, const RankTables& tables,
                    const PrintingCallback& showPrinting, const PublishLog& log,
                    const std::function<void()>& atCommitPoint) {
  // Checked again here, right before the files are opened: the directories may
  // have changed while the passes ran.
  CheckOutputs(files, settings);
  BulletinFile combined(files, settings.bull, BullLabel());
  const TimeOfDay time = clock.Now();
  const CalendarDate date = clock.Today();
  combined.Write(HeadingLines(settings, titleBanner, time, date));

  const int places = PrintedPlaces(settings.topCount);
  std::vector<BulletinFile> topics;
  topics.reserve(kTwoColumnTables.size() + 1);
  for (const TwoColumnTable& table : kTwoColumnTables) {
    CopyTextFile(files, settings.*table.headerPath, combined);
    BulletinFile& topic = topics.emplace_back(files, TopicPath(topics.size()));
    WriteTwoColumnTable(tables[table.left], tables[table.right], places, combined, topic,
                        showPrinting);
  }
  CopyTextFile(files, settings.caller, combined);
  BulletinFile& callers = topics.emplace_back(files, TopicPath(topics.size()));
  WriteCallersTable(tables[RankCategory::kTimesOn], places, combined, callers, showPrinting);
  CopyTextFile(files, settings.foot, combined);

  // The topic files first and the combined one last: a reader who sees the new
  // combined bulletin finds the new topic files too.
  std::vector<ReplacementFile*> finished;
  for (BulletinFile& topic : topics) {
    finished.push_back(&topic.Finish());
  }
  finished.push_back(&combined.Finish());
  PublishAll(finished, log, atCommitPoint);
}

}  // namespace podium
