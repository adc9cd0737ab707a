#pragma once

#include <functional>

#include "bulletin/bulletin_file.h"
#include "ranking/rank_table.h"

namespace podium {

// Told after each slot a table has handled, with the slot counted from 0 (place
// 1 is slot 0); the run shows it as "Printing : n".
using PrintingCallback = std::function<void(int slot)>;

// Writes one row per place, a left half from `left` and a right half from
// `right`, to the combined bulletin and the same bytes to the topic file, and
// tells showPrinting after each row. Throws RunFailure 51 when a table has fewer
// slots than `places`.
void WriteTwoColumnTable(const RankTable& left, const RankTable& right, int places,
                         BulletinFile& combined, BulletinFile& topic,
                         const PrintingCallback& showPrinting);

// Writes a callers row for each place of `timesOn` that holds an entry, to both
// files, and tells showPrinting after every place, written or not.
void WriteCallersTable(const RankTable& timesOn, int places, BulletinFile& combined,
                       BulletinFile& topic, const PrintingCallback& showPrinting);

}  // namespace podium
