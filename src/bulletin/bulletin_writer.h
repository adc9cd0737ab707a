#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "bulletin/bulletin_tables.h"
#include "bulletin/output_check.h"
#include "bulletin/publish.h"
#include "config/settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "ranking/rank_category.h"

namespace podium {

// Writes the combined bulletin (the "Bull" path) and the topic bulletins
// "podium.0" to "podium.3" (in the working directory) from places 1 to N of the
// seven tables: the heading lines, then for each table its header file and its
// rows, then the "Foot" file. Each topic file holds exactly its table's rows.
//
// The outputs are checked against the inputs first (CheckOutputs). Every file is
// written as a replacement and all five are published together (PublishAll), so
// callers never read a half-written bulletin and a failure (a missing header
// file 53, a full disk 61, a missing directory 76, a held file 70 ...) throws
// RunFailure and leaves every earlier bulletin as it was. Failures still arise at
// the step that meets them, with showPrinting told of every slot written before.
// A header or footer file with LF-only line ends is warned about through
// `log.Warn`, which may end the run too, before anything is published.
// `atCommitPoint` runs once everything that can fail before the first rename has
// been done.
void WriteBulletins(FileSystem& files, Clock& clock, const Settings& settings,
                    const std::string& titleBanner, const RankTables& tables,
                    const PrintingCallback& showPrinting, const PublishLog& log,
                    const std::function<void()>& atCommitPoint);

// The tables of one period, written as the five all-time files are: a combined
// bulletin and four topic files.
struct PeriodBulletins {
  std::string combinedPath;
  std::string label;             // names the files in failures: "--week bulletin"
  std::string_view periodWords;  // in the heading after "Ranked": " This Week"
  const RankTables* tables = nullptr;
  // When not empty, what the heading line gives after the period's words in
  // place of " - Last Processed At hh:mm On mm-dd-yyyy".
  std::string headingEnd;
};

// The topic bulletins of a period's combined bulletin: `combinedPath` ".0" to ".3".
std::array<std::string, 4> PeriodTopicPaths(const std::string& combinedPath);

// WriteBulletins, and after the five files each period's five in the same way
// (showPrinting told of their slots too). `outputs` is the run's whole list of
// outputs (run/run_outputs.h), checked as the five are; the periods' files and
// `alsoPublished` (written and finished by the caller: the history) are
// published together with the five, all or none, `alsoPublished` last. Each
// must be on the list.
void WriteBulletins(FileSystem& files, Clock& clock, const Settings& settings,
                    const std::string& titleBanner, const RankTables& tables,
                    std::span<const PeriodBulletins> periods, std::span<const NamedOutput> outputs,
                    std::span<ReplacementFile* const> alsoPublished,
                    const PrintingCallback& showPrinting, const PublishLog& log,
                    const std::function<void()>& atCommitPoint);

}  // namespace podium
