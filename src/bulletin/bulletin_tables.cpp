/*
 * Writes table rows to two files in step. Each table function checks the slot counts before its
 * first write, then goes through the places in order, hands the same text to the combined and the
 * topic file, and reports the slot once both have it. A failing write therefore leaves its slot
 * unreported.
 */
#include "bulletin/bulletin_tables.h"

#include <algorithm>
#include <string>

#include "bulletin/bulletin_rows.h"
#include "config/settings.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

// More slots than places is fine; the surplus is not printed.
void RequireSlots(const RankTable& table, int places) {
  if (table.slotCount() < places) {
    throw RunFailure(kInternalError, "rank table has " + std::to_string(table.slotCount()) +
                                         " slots for " + std::to_string(places) + " places");
  }
}

void WriteBoth(std::string_view bytes, BulletinFile& combined, BulletinFile& topic) {
  combined.Write(bytes);
  topic.Write(bytes);
}

}  // namespace

void WriteTwoColumnTable(const RankTable& left, const RankTable& right, int places,
                         BulletinFile& combined, BulletinFile& topic,
                         const PrintingCallback& showPrinting) {
  RequireSlots(left, places);
  RequireSlots(right, places);
  for (int i = 0; i < places; ++i) {
    // The left half has no line end of its own, so the right half must follow it directly.
    WriteBoth(LeftHalf(i + 1, left.slot(i)), combined, topic);
    WriteBoth(RightHalf(right.slot(i)), combined, topic);
    showPrinting(i);
  }
}

void WriteCallersTable(const RankTable& timesOn, int places, BulletinFile& combined,
                       BulletinFile& topic, const PrintingCallback& showPrinting) {
  RequireSlots(timesOn, places);
  for (int i = 0; i < places; ++i) {
    WriteBoth(CallersRow(i + 1, timesOn.slot(i)), combined, topic);
    showPrinting(i);
  }
}

}  // namespace podium
