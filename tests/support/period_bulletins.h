#pragma once

// What the tests of the week's, month's and year's tables need besides a run:
// the real program on another date (faketime moves the clock it reads), the
// first day of each period, and the period bulletins read back into places.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/bbs_directory.h"

namespace podium::testing {

// The faketime library (Debian's faketime package installs it), or empty when
// it is not installed.
std::string FaketimeLibrary();

// Shell text for RunInBatch's launcher that runs podium with the faketime
// library preloaded, its clock started at `when` ("yyyy-mm-dd hh:mm:ss", local
// time) and going on from there. The library is preloaded straight into
// podium, not through the faketime program, which forks and keeps shared
// memory that a killed run would leave behind. The monotonic clock is left
// alone and ASan is told not to mind the preloaded library, so a sanitized
// build runs under it too.
std::string FakedClockLauncher(const std::string& library, const std::string& when);

enum class Period { kWeek, kMonth, kYear };
// The day the period around `day` began: its Monday, its 1st, its January 1st.
std::chrono::year_month_day PeriodStart(Period period, std::chrono::year_month_day day);
// "yyyy-mm-dd", "mm-dd-yyyy".
std::string IsoDate(std::chrono::year_month_day day);
std::string BulletinDate(std::chrono::year_month_day day);

// One place of a table as a bulletin shows it: empty, or a value and a label.
// The label is the name in capitals with its trailing blanks removed; in the
// callers table it is followed by " hh:mm On mm/dd/yy".
struct Place {
  double value = 0;  // 0 for an empty place
  std::string label;
};

// The two columns of table 0, 1 or 2 read from a topic bulletin's bytes, and
// the callers' places from table 3's. A row that is not in the layout the
// all-time tables use is a test failure (and an empty place in its stead).
struct TwoColumns {
  std::vector<Place> left, right;
};
TwoColumns ReadTwoColumnTable(const std::string& bytes, int topCount);
std::vector<Place> ReadCallersTable(const std::string& bytes, int topCount);

// Expects `shown` to be the top `topCount` places of `candidates`: the
// positive values in falling order, each place's label one of the candidates'
// with that value (used once), then empty places. Ties may come in any order.
void ExpectTopPlaces(const std::vector<Place>& candidates, const std::vector<Place>& shown,
                     int topCount, const std::string& what);

}  // namespace podium::testing
