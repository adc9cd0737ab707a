#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

namespace podium {

// The lowest value a candidate must pass to take one of a rank table's places,
// kept beside a table that is fed only candidates above 0: the table's places
// are then the best `places` values it was given, an earlier one staying above
// an equal later one. A candidate that reads as no more than the value of the
// last place cannot take a place now nor later, so it need not be given to the
// table at all. The period tables are given only the records whose figures
// pass: of the third of all users who grew in a period, nearly none beats a
// full table's last place, and this test costs a comparison where the
// insertion costs a record's copy and its name's display form.
class PlaceBar {
 public:
  explicit PlaceBar(int places) : places_(places > 0 ? static_cast<std::size_t>(places) : 0) {
    best_.reserve(places_ + 1);
  }

  // Whether a candidate reading as `read` (its number text's value) can take a
  // place. Values of 0 or below never do.
  bool Passes(double read) const { return places_ > 0 && read > bar_; }

  // The value a candidate must pass: infinity for a table of no places.
  double value() const { return places_ > 0 ? bar_ : std::numeric_limits<double>::infinity(); }

  // Notes a candidate that passed and was given to the table.
  void Note(double read) {
    best_.push_back(read);
    std::push_heap(best_.begin(), best_.end(), std::greater<>{});
    if (best_.size() > places_) {
      std::pop_heap(best_.begin(), best_.end(), std::greater<>{});
      best_.pop_back();
    }
    if (best_.size() == places_) {
      bar_ = best_.front();
    }
  }

 private:
  std::size_t places_;
  std::vector<double> best_;  // a min-heap of the best values noted, at most places_
  double bar_ = 0;
};

// A quick bar: the whole value at or below which a figure reads as no more
// than `bar`, a table value (a number text's value, 0 or more; infinity for a
// table of no places). A figure up to `largestShownWhole`, a whole number
// whose number text is its digits, reads as itself; and since number text
// rounds a figure to a grid of values that holds every whole number up to
// there, a figure at or below such a whole number reads as no more than it.
// So a figure at or below min(floor(bar), largestShownWhole) cannot pass the
// bar, and the passes test that before reading any figure as number text.
inline double QuickBar(double bar, double largestShownWhole) {
  return std::floor(std::min(bar, largestShownWhole));
}

// The largest shown whole values of the figures: every count of the users
// file is below 2^16 (a quick bar of 65,535 lets no count through); a single
// shows seven digits; a double holds every whole number up to 2^53 exactly
// and shows sixteen digits.
inline constexpr double kLargestCount = 65535;
inline constexpr double kLargestWholeSingle = 9999999;
inline constexpr double kLargestWholeDouble = 9007199254740992.0;

}  // namespace podium
