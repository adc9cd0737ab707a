#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "generator_options.h"

namespace bbsgen {

// The day a BBS is advanced to: the date its callers' last calls get.
struct Day {
  int year = 0;
  int month = 0;
  int day = 0;
};

// "yyyy-mm-dd" as a Day. Throws std::invalid_argument for anything else, a
// day the calendar does not have included.
Day ParseDay(const std::string& text);

// One day on a BBS that bbsgen wrote (or any with the same two files): some
// users call, upload, download, read and leave messages. Their USERS and
// USERS.INF records are changed in place, nothing else in the files; deleted
// users stay away. The same seed, day and files give the same day on every
// platform.
//
// When `increments` is not null it gets one line per record that changed, in
// record order:
//   users N CALLS UPLOADS DOWNLOADS UPLOAD_BYTES DOWNLOAD_BYTES
//   info N READ LEFT
// N is the record number in its file; each figure is what the record's counter
// grew by (a count that reached its largest value stops there, so the figure is
// what was added). Byte figures are the difference of the doubles the record's
// totals read as before and after, exact while the totals are below 2^53.
//
// With `minCallers` above 0, when fewer than that many users of USERS who are
// not deleted would call, others drawn from the seed and the day call too,
// until that many do or every one of them does. The users who would call
// anyway do just what they do without it, so a small BBS can have callers on
// every day and a large one the same days as before.
//
// Throws std::runtime_error with a message for the user when a file is missing,
// cannot be written, or its USERS.INF header cannot hold user records.
void AdvanceOneDay(const std::string& dir, std::uint64_t seed, const Day& day,
                   std::ostream* increments, long minCallers = 0);

// What --advance-day asks: one day on the BBS in options.dir, its increments
// written where --increments says. Throws as AdvanceOneDay, and
// std::invalid_argument for a date that is not one or --increments without
// --advance-day.
void AdvanceBbs(const GeneratorOptions& options);

}  // namespace bbsgen
