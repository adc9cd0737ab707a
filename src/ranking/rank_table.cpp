#include "ranking/rank_table.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bulletin/number_text.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

constexpr double kMostPlaces = 50;

// Room kept in every slot from the start, so writing a candidate does not
// allocate: names are 25 characters, number texts at most 23.
constexpr std::size_t kValueRoom = 24;
constexpr std::size_t kNameRoom = 32;

// Nearest whole number, halves going to the even neighbour (12.5 gives 12, 11.5
// gives 12), as the slot counts of fractional top counts have always been made.
int RoundHalfToEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  const bool up = fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2) != 0);
  return static_cast<int>(up ? below + 1 : below);
}

// Copies text over a slot's text. Equal lengths (every name, most values) and
// empty over empty (the time and date of six tables) take the short way; memmove
// since a caller may pass a text of this very table.
void Overwrite(std::string& slotText, std::string_view text) {
  if (slotText.size() == text.size()) {
    std::char_traits<char>::move(slotText.data(), text.data(), text.size());
  } else {
    slotText.assign(text);
  }
}

double CheckedTopCount(double topCount) {
  if (!(topCount > 0 && topCount <= kMostPlaces)) {
    throw RunFailure(kInternalError, "rank table for a top count of " + std::to_string(topCount));
  }
  return topCount;
}

}  // namespace

// The re-sort that defines the order compares neighbouring slots (i, i+1) for
// i = 0 up to the top count N, exchanging them only when the lower one reads as
// strictly greater, and repeats its passes until one makes no exchange. For a
// fractional N three whole numbers come from it: the last slot is N+2 rounded
// half to even, the insertion slot is N rounded the same way, and a pass runs i
// as long as i is not above N. So 10.5 behaves exactly as 10, while 11.5 has
// slots 0 to 14, inserts at slot 12 and compares up to (11, 12).
//
// Since the compared slots are in order before each insertion, those passes end
// in a stable insertion of the candidate: it rises above every entry that is
// strictly smaller, or, when it stays at the insertion slot, changes places with
// the slot below when that one is strictly greater. That is what InsertCandidate
// does directly, with one comparison for a candidate that stays where it is.
RankTable::RankTable(double topCount)
    : insertionSlot_(RoundHalfToEven(CheckedTopCount(topCount))),
      lastComparison_(static_cast<int>(std::floor(topCount))) {
  const int slots = RoundHalfToEven(topCount + 2) + 1;
  entries_.resize(static_cast<std::size_t>(slots));
  order_.reserve(entries_.size());
  for (int i = 0; i < slots; ++i) {
    entries_[static_cast<std::size_t>(i)].valueText.reserve(kValueRoom);
    entries_[static_cast<std::size_t>(i)].nameText.reserve(kNameRoom);
    order_.push_back({0, i});
  }
}

void RankTable::InsertCandidate(std::string_view valueText, std::string_view nameText,
                                std::string_view timeText, std::string_view dateText,
                                const ComparingCallback& showComparing) {
  InsertCandidate(TextToNumber(valueText), valueText, nameText, timeText, dateText, showComparing);
}

void RankTable::InsertCandidate(double value, std::string_view valueText, std::string_view nameText,
                                std::string_view timeText, std::string_view dateText,
                                const ComparingCallback& showComparing) {
  const auto slot = order_.begin() + insertionSlot_;
  RankSlot& entry = entries_[static_cast<std::size_t>(slot->entry)];
  Overwrite(entry.valueText, valueText);
  Overwrite(entry.nameText, nameText);
  Overwrite(entry.timeText, timeText);
  Overwrite(entry.dateText, dateText);
  slot->value = value;

  const int rise = RisePosition(value);
  if (rise < insertionSlot_) {
    std::rotate(order_.begin() + rise, slot, slot + 1);
  } else if (insertionSlot_ <= lastComparison_ && (slot + 1)->value > value) {
    std::iter_swap(slot, slot + 1);
  }
  showComparing(lastComparison_);
}

// The slot the candidate rises to: just below the last entry above it that reads
// as greater or equal.
int RankTable::RisePosition(double value) const {
  if (insertionSlot_ == 0 ||
      !(value > order_[static_cast<std::size_t>(insertionSlot_ - 1)].value)) {
    return insertionSlot_;
  }
  const auto above = std::partition_point(order_.begin(), order_.begin() + insertionSlot_ - 1,
                                          [value](const Ordered& o) { return o.value >= value; });
  return static_cast<int>(above - order_.begin());
}

int RankTable::places() const { return lastComparison_; }

int RankTable::slotCount() const { return static_cast<int>(order_.size()); }

const RankSlot& RankTable::slot(int index) const {
  if (index < 0 || index >= slotCount()) {
    throw RunFailure(kInternalError, "rank table slot " + std::to_string(index) + " of " +
                                         std::to_string(slotCount()));
  }
  return entries_[static_cast<std::size_t>(order_[static_cast<std::size_t>(index)].entry)];
}

}  // namespace podium
