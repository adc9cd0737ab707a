#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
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

}  // namespace podium
