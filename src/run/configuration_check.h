#pragma once

#include <string>
#include <vector>

#include "platform/files.h"
#include "run/command_line.h"

namespace podium {

// What `podium --check` prints and ends with.
struct CheckReport {
  // Plain lines for standard output, one per setting: its name, its value and
  // the verdict, "OK" or the failure a run would meet there; and after it a line
  // "WARNING: <text>" for each warning a run would give there.
  std::vector<std::string> lines;
  // 0 when a run would find everything it needs; else the code the run would
  // end with, which is the first failure in the run's own order (65 for an
  // unsupported TPA count), a warning of a strict check counting as the
  // failure kExitStrict.
  int status = 0;
};

// Checks a configuration the way a run would meet it, writing and creating
// nothing: reads podium.cfg and the BBS data file, makes the all-nodes-down
// test on the users file, checks the five outputs against the inputs, each
// other and the links on their paths (as a run does before its passes), opens the users-information
// file and reads its header and first record as the first pass would, opens every header and footer
// file, and tests that each bulletin's directory exists and can be written. It gives every warning
// a run would give (a file cut short, typos in the number lines, a header or footer file with
// LF-only line ends, which callers would see as a staircase); `strict` makes them failures, as
// --strict makes them for a run. Unlike a run it goes on past a failure, so that one check shows
// every problem; a podium.cfg that cannot be read stops it at once. With a
// period asked, the period bulletins are checked as outputs too and the history
// is read through, every record of every snapshot, as runs will read it; with
// a web option, the page, the JSON and the activity file are outputs too and
// the activity file is read through.
CheckReport CheckConfiguration(FileSystem& files, const PeriodOptions& periods = {},
                               bool strict = false, const WebOptions& web = {});

}  // namespace podium
