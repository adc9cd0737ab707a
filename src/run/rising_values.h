#pragma once

#include <array>
#include <cstddef>

namespace podium {

// Tells, from the first records a pass ranks, whether their values rise: a
// file sorted in ascending order of some statistic brings a candidate for the
// places of its table with every record, and ranking it costs the pass's
// thread as much again as reading and showing the records. Counts the records
// that hold a value of some statistic larger than every record's before them;
// in any other order such records are few (about the logarithm of the count).
template <std::size_t Statistics>
class RisingValues {
 public:
  // How many records it looks at.
  static constexpr long kRecords = 16384;

  // Notes a ranked record's values, while it looks (Looking).
  void Note(const std::array<double, Statistics>& values) {
    bool rose = false;
    for (std::size_t i = 0; i < Statistics; ++i) {
      if (noted_ == 0 || values[i] > largest_[i]) {
        rose = rose || noted_ > 0;
        largest_[i] = values[i];
      }
    }
    risen_ += rose ? 1 : 0;
    ++noted_;
  }
  bool Looking() const { return noted_ < kRecords; }
  // Once it has looked at every record it looks at: whether most of them rose.
  bool Rose() const { return noted_ == kRecords && risen_ * 2 > kRecords; }

 private:
  std::array<double, Statistics> largest_{};
  long noted_ = 0;
  long risen_ = 0;
};

}  // namespace podium
