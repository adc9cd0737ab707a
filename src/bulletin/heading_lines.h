#pragma once

#include <string>
#include <string_view>

#include "config/settings.h"
#include "platform/clock.h"

namespace podium {

// The first three lines of the combined bulletin, each ended by carriage return
// and line feed: the "First AT" colour code; the code again directly followed by
// the title banner; and the heading line "Top", the "Third AT" code, the top count
// as a plain number (" 10 "), the "Fifth AT" code, "Callers Ranked - Last
// Processed At hh:mm On mm-dd-yyyy"; a period's bulletin names it after
// "Ranked" (`periodWords` " This Week" gives "Callers Ranked This Week - Last
// Processed ..."); a `headingEnd` given takes the place of " - Last
// Processed At hh:mm On mm-dd-yyyy". The time is rounded to the second before its
// seconds are cut off, so 09:59:59.70 shows as 10:00. The colour codes are copied
// as they are; the BBS interprets them when a caller reads the bulletin.
std::string HeadingLines(const Settings& settings, std::string_view titleBanner,
                         const TimeOfDay& time, const CalendarDate& date,
                         std::string_view periodWords = {}, std::string_view headingEnd = {});

}  // namespace podium
