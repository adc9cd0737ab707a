#include "bulletin/bulletin_writer.h"

#include <array>
#include <memory>
#include <string>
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
  int headerLine;  // of podium.cfg
};

constexpr std::array<TwoColumnTable, 3> kTwoColumnTables{{
    {RankCategory::kMessagesRead, RankCategory::kMessagesLeft, &Settings::readHead, 19},
    {RankCategory::kUploadBytes, RankCategory::kUploadCount, &Settings::head, 15},
    {RankCategory::kDownloadBytes, RankCategory::kDownloadCount, &Settings::downHead, 18},
}};
constexpr int kCallerLine = 17;
constexpr int kFootLine = 16;

}  // namespace

// For a combined path of WEEK this gives WEEK.0, WEEK.1, WEEK.2 and WEEK.3, in the order WriteSet
// uses them.
std::array<std::string, 4> PeriodTopicPaths(const std::string& combinedPath) {
  std::array<std::string, 4> paths;
  for (std::size_t table = 0; table < paths.size(); ++table) {
    paths[table] = combinedPath + "." + std::to_string(table);
  }
  return paths;
}

namespace {

// The combined bulletin and its four topic files of one set of seven tables,
// written and not yet published.
struct WrittenSet {
  // Held by pointer so that the files stay where they are when a set is moved, as happens when the
  // vector of sets grows.
  std::unique_ptr<BulletinFile> combined;
  std::vector<std::unique_ptr<BulletinFile>> topics;
};

WrittenSet WriteSet(FileSystem& files, const Settings& settings, const std::string& titleBanner,
                    const RankTables& tables, const std::string& combinedPath,
                    std::string_view combinedLabel, const std::array<std::string, 4>& topicPaths,
                    std::string_view topicLabel, std::string_view periodWords,
                    std::string_view headingEnd, const TimeOfDay& time, const CalendarDate& date,
                    const PrintingCallback& showPrinting, const PublishLog* warnings) {
  // Copies a header or footer file, warning (when `warnings`) about LF-only line ends.
  auto copy = [&](BulletinFile& bulletin, const std::string& path, int line) {
    if (CopyTextFile(files, path, bulletin) && warnings != nullptr) {
      warnings->Warn(LineFeedsOnlyWarning(line, path));
    }
  };
  WrittenSet set;
  set.combined = std::make_unique<BulletinFile>(files, combinedPath, combinedLabel);
  BulletinFile& combined = *set.combined;
  combined.Write(HeadingLines(settings, titleBanner, time, date, periodWords, headingEnd));

  const int places = tables.places();
  set.topics.reserve(kTwoColumnTables.size() + 1);
  for (const TwoColumnTable& table : kTwoColumnTables) {
    copy(combined, settings.*table.headerPath, table.headerLine);
    BulletinFile& topic = *set.topics.emplace_back(
        std::make_unique<BulletinFile>(files, topicPaths[set.topics.size()], topicLabel));
    WriteTwoColumnTable(tables[table.left], tables[table.right], places, combined, topic,
                        showPrinting);
  }
  copy(combined, settings.caller, kCallerLine);
  BulletinFile& callers = *set.topics.emplace_back(
      std::make_unique<BulletinFile>(files, topicPaths[set.topics.size()], topicLabel));
  WriteCallersTable(tables[RankCategory::kTimesOn], places, combined, callers, showPrinting);
  copy(combined, settings.foot, kFootLine);
  return set;
}

// The topic files first and the combined one last: a reader who sees the new
// combined bulletin finds the new topic files too.
void AddFinished(WrittenSet& set, std::vector<ReplacementFile*>& finished) {
  // The pointers collected here still belong to the set, which has to stay alive until publishing
  // is over.
  for (auto& topic : set.topics) {
    finished.push_back(&topic->Finish());
  }
  finished.push_back(&set.combined->Finish());
}

}  // namespace

void WriteBulletins(FileSystem& files, Clock& clock, const Settings& settings,
                    const std::string& titleBanner, const RankTables& tables,
                    const PrintingCallback& showPrinting, const PublishLog& log,
                    const std::function<void()>& atCommitPoint) {
  WriteBulletins(files, clock, settings, titleBanner, tables, {}, BulletinOutputs(settings), {},
                 showPrinting, log, atCommitPoint);
}

void WriteBulletins(FileSystem& files, Clock& clock, const Settings& settings,
                    const std::string& titleBanner, const RankTables& tables,
                    std::span<const PeriodBulletins> periods, std::span<const NamedOutput> outputs,
                    std::span<ReplacementFile* const> alsoPublished,
                    const PrintingCallback& showPrinting, const PublishLog& log,
                    const std::function<void()>& atCommitPoint) {
  // Checked again here, right before the files are opened: the directories may
  // have changed while the passes ran.
  CheckOutputs(files, settings, outputs);
  const TimeOfDay time = clock.Now();
  const CalendarDate date = clock.Today();
  std::array<std::string, 4> topicPaths;
  for (std::size_t table = 0; table < topicPaths.size(); ++table) {
    topicPaths[table] = TopicPath(table);
  }
  std::vector<WrittenSet> sets;
  // The periods copy the same header files: their warnings come once.
  sets.push_back(WriteSet(files, settings, titleBanner, tables, settings.bull, BullLabel(),
                          topicPaths, {}, {}, {}, time, date, showPrinting, &log));
  for (const PeriodBulletins& period : periods) {
    sets.push_back(WriteSet(files, settings, titleBanner, *period.tables, period.combinedPath,
                            period.label, PeriodTopicPaths(period.combinedPath), period.label,
                            period.periodWords, period.headingEnd, time, date, showPrinting,
                            nullptr));
  }
  std::vector<ReplacementFile*> finished;
  for (WrittenSet& set : sets) {
    AddFinished(set, finished);
  }
  finished.insert(finished.end(), alsoPublished.begin(), alsoPublished.end());
  PublishAll(finished, outputs, log, atCommitPoint);
}

}  // namespace podium
