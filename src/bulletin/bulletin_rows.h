#pragma once

#include <string>

#include "ranking/rank_table.h"

namespace podium {

// The pieces of a bulletin table row, built from one slot of a rank table. A
// slot's value is its valueText read back as a number (empty text reads as 0):
// above 0 it is an entry, 0 is an empty place.
//
// Callers' BBS menus and scripts read these rows by column, so the layout is
// kept exactly, odd cases included: a value too wide for its picture comes out
// in the "%" overflow form and shifts the rest of the line to the right, and a
// negative value (which the rank tables never leave in a place, but the writer
// takes the tables as given) writes nothing for its half, not even the line end
// of a right half, so the next text continues the same line.

// "(", the place in "##", ")", the value in "###,###,###,###", two blanks and the
// name exactly as held (trailing blanks kept); for an empty place the value 0 and
// "  (Slot Empty)             ". Empty text for a negative value.
std::string LeftHalf(int place, const RankSlot& slot);

// The value in "###,###", two blanks and the name without its trailing blanks,
// then the line end; for an empty place the value 0, "  (Slot Empty)             "
// and the line end. Empty text for a negative value.
std::string RightHalf(const RankSlot& slot);

// The callers table row of an entry: place, value, name as held, five blanks, the
// time of the last call as held, " On " and the yymmdd date as mm/dd/yy, then the
// line end. Empty text for a place without an entry (value 0 or negative).
std::string CallersRow(int place, const RankSlot& slot);

}  // namespace podium
