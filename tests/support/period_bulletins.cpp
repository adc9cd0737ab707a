/*
 * Supports tests of period tables in two ways: it builds the shell prefix that shifts a program's
 * clock, alongside a few date helpers, and it reads bulletin bytes back into places. The two table
 * readers split the bytes into lines, cut each row at fixed columns and turn the pieces into Place
 * values, which ExpectTopPlaces compares with the candidates a test supplies. Layout mismatches
 * are recorded as non-fatal failures, so one run can report several rows.
 */
#include "support/period_bulletins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace podium::testing {

namespace chrono = std::chrono;
namespace fs = std::filesystem;

std::string FaketimeLibrary() {
  std::vector<fs::path> places = {"/usr/lib/faketime", "/usr/lib64/faketime",
                                  "/usr/local/lib/faketime"};
  std::error_code error;
  // With the error code, a /usr/lib that cannot be opened yields no entries instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator("/usr/lib", error)) {
    places.push_back(entry.path() / "faketime");  // Debian's multiarch directories
  }
  for (const fs::path& place : places) {
    if (fs::is_regular_file(place / "libfaketime.so.1", error)) {
      return (place / "libfaketime.so.1").string();
    }
  }
  return "";
}

std::string FakedClockLauncher(const std::string& library, const std::string& when) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Options already set stay in front, joined by a colon: "a=1" becomes
  // "a=1:verify_asan_link_order=0". An unset or empty variable adds no colon.
  std::string asanOptions = asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "";
  asanOptions += "verify_asan_link_order=0";
  // The "@" makes the faked clock run on from `when`; without it the time would stand still.
  return "env LD_PRELOAD=" + ShellQuoted(library) + " FAKETIME=" + ShellQuoted("@" + when) +
         " DONT_FAKE_MONOTONIC=1 ASAN_OPTIONS=" + ShellQuoted(asanOptions);
}

chrono::year_month_day PeriodStart(Period period, chrono::year_month_day day) {
  switch (period) {
    case Period::kWeek: {
      const chrono::sys_days days{day};
      // Weekday subtraction wraps to 0 to 6 days, so a Monday stays put and a Sunday goes back
      // six. Counting in sys_days carries the step across month and year ends.
      return chrono::year_month_day{days - (chrono::weekday{days} - chrono::Monday)};
    }
    case Period::kMonth:
      return day.year() / day.month() / 1;
    case Period::kYear:
      return day.year() / chrono::January / 1;
  }
  return day;
}

std::string IsoDate(chrono::year_month_day day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

std::string BulletinDate(chrono::year_month_day day) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02u-%04d", static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()), static_cast<int>(day.year()));
  return text;
}

namespace {

// Compared whole, padding included: two blanks and a 25-character name field, the 27 characters
// Half cuts for a left column.
const std::string kEmptyName = "  (Slot Empty)             ";

std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  // After the loop `start` is just past the last CR LF, so it equals the size only when no
  // unterminated text follows. Empty input passes with no lines.
  EXPECT_EQ(start, bytes.size()) << "bytes after the last line end";
  return lines;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string Capitals(std::string text) {
  // Only ASCII letters change, so other bytes of a name stay as they are under any locale.
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A value in one of the tables' pictures: blanks, then digits in groups of
// three. Anything else (the overflow mark included) is a failure.
std::optional<double> PictureValue(const std::string& text) {
  // "  1,234" gives 1234, while a blank after the first digit, as in "12 ", gives nothing.
  std::string digits;
  bool started = false;
  for (char c : text) {
    if (c == ' ' && !started) continue;
    started = true;
    if (c == ',') continue;
    if (c < '0' || c > '9') return std::nullopt;
    digits += c;
  }
  if (digits.empty()) return std::nullopt;
  return std::strtod(digits.c_str(), nullptr);
}

std::string PlaceText(int place) {
  char text[8];
  // Padding keeps places 1 to 99 four characters wide, "( 1)" to "(99)", matching the four columns
  // the readers compare.
  std::snprintf(text, sizeof text, "(%2d)", place);
  return text;
}

// One half of a two-column row: a value in `width` columns, two blanks, a name
// of 25 (or, at the line's end, up to 25) characters, or the empty text.
Place Half(const std::string& row, std::size_t at, std::size_t width, bool last,
           const std::string& where) {
  const std::optional<double> value = PictureValue(row.substr(at, width));
  if (!value) {
    ADD_FAILURE() << where << ": no value in \"" << row << "\"";
    return {};
  }
  // The right half runs to the row's end because its name may lack padding; the left half must
  // stop before the next column.
  const std::string rest =
      row.substr(std::min(row.size(), at + width), last ? std::string::npos : 27);
  if (*value == 0) {
    EXPECT_EQ(rest, kEmptyName) << where << ": \"" << row << "\"";
    return {};
  }
  EXPECT_EQ(rest.substr(0, 2), "  ") << where << ": \"" << row << "\"";
  if (!last) {
    EXPECT_EQ(rest.size(), 27u) << where << ": \"" << row << "\"";
  }
  return Place{*value, Capitals(Trimmed(rest.substr(std::min<std::size_t>(2, rest.size()))))};
}

}  // namespace

TwoColumns ReadTwoColumnTable(const std::string& bytes, int topCount) {
  TwoColumns table;
  const std::vector<std::string> rows = CrLfLines(bytes);
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(topCount));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string& row = rows[i];
    const std::string where = "row " + std::to_string(i + 1);
    EXPECT_EQ(row.substr(0, 4), PlaceText(static_cast<int>(i + 1))) << where;
    // The right value ends at 46 + 7 = 53, so this length keeps both cuts in Half within the row.
    if (row.size() < 54) {
      ADD_FAILURE() << where << " is too short: \"" << row << "\"";
      // Empty places on both sides keep each index equal to the place number minus one.
      table.left.push_back({});
      table.right.push_back({});
      continue;
    }
    // The left half covers 4 + 15 + 27 = 46 columns, which is where the right half starts.
    table.left.push_back(Half(row, 4, 15, false, where + " left"));
    table.right.push_back(Half(row, 46, 7, true, where + " right"));
  }
  return table;
}

std::vector<Place> ReadCallersTable(const std::string& bytes, int topCount) {
  std::vector<Place> places;
  const std::vector<std::string> rows = CrLfLines(bytes);
  // Fewer rows than places are accepted here; ExpectTopPlaces treats the absent ones as empty.
  EXPECT_LE(rows.size(), static_cast<std::size_t>(topCount));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string& row = rows[i];
    const std::string where = "callers row " + std::to_string(i + 1) + " \"" + row + "\"";
    EXPECT_EQ(row.substr(0, 4), PlaceText(static_cast<int>(i + 1))) << where;
    const std::optional<double> value = PictureValue(row.substr(4, 15));
    // The length is tested first, so the later cuts stay in range: name at 21, time at 51, " On "
    // at 56 and an eight-character date at 60 make 68.
    if (row.size() != 68 || !value || row.substr(19, 2) != "  " || row.substr(46, 5) != "     " ||
        row.substr(56, 4) != " On ") {
      ADD_FAILURE() << where << " is not a callers row";
      continue;
    }
    places.push_back(Place{*value, Capitals(Trimmed(row.substr(21, 25))) + " " + row.substr(51, 5) +
                                       " On " + row.substr(60, 8)});
  }
  return places;
}

void ExpectTopPlaces(const std::vector<Place>& candidates, const std::vector<Place>& shown,
                     int topCount, const std::string& what) {
  std::multimap<double, std::string, std::greater<>> pool;
  for (const Place& candidate : candidates) {
    if (candidate.value > 0) pool.emplace(candidate.value, candidate.label);
  }
  // The ranking is copied out because matched entries leave the pool, which would shift the places
  // still to be checked.
  std::vector<double> values;
  for (const auto& [value, label] : pool) values.push_back(value);
  for (int place = 0; place < topCount; ++place) {
    const Place got = place < static_cast<int>(shown.size()) ? shown[place] : Place{};
    const std::string where = what + ", place " + std::to_string(place + 1);
    if (place >= static_cast<int>(values.size())) {
      EXPECT_EQ(got.value, 0) << where << " should be empty, shows " << got.label;
      continue;
    }
    EXPECT_EQ(got.value, values[place]) << where << " (" << got.label << ")";
    // Every remaining candidate with the shown value is eligible, so with values 9, 5, 5 the two
    // fives may come in either order.
    auto [first, last] = pool.equal_range(got.value);
    const auto match =
        std::find_if(first, last, [&](const auto& entry) { return entry.second == got.label; });
    if (match == last) {
      ADD_FAILURE() << where << ": " << got.label << " with " << got.value
                    << " is no user's figure";
    } else {
      // Erasing by iterator removes just this entry; erasing by value would drop its ties too. A
      // label shown twice then fails unless two candidates share it.
      pool.erase(match);
    }
  }
}

}  // namespace podium::testing
