#include "ranking/rank_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "config/settings.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

// Room kept in every slot from the start, so writing a candidate does not
// allocate: names are 25 characters, number texts at most 23.
constexpr std::size_t kValueRoom = 24;
constexpr std::size_t kNameRoom = 32;

// The ladder's buffer holds this many ladders' worth of slots: a candidate that
// rises to the top moves the window's start one slot down, and only when the
// start reaches the buffer's beginning is the window moved back to its end.
constexpr std::size_t kLadderSpan = 8;

// Nearest whole number, halves going to the even neighbour (12.5 gives 12, 11.5
// gives 12), as the slot counts of fractional top counts have always been made:
// std::nearbyint in the default rounding mode, which the program never changes.
int RoundHalfToEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// Copies `count` bytes, which may overlap, for the short texts of a candidate
// (25-character names, 5- and 6-character times and dates): both ends are
// loaded before either is stored, so this is a handful of moves and no call.
template <std::size_t chunk>
void CopyEnds(char* to, const char* from, std::size_t count) {
  char head[chunk];
  char tail[chunk];
  std::memcpy(head, from, chunk);
  std::memcpy(tail, from + count - chunk, chunk);
  std::memcpy(to, head, chunk);
  std::memcpy(to + count - chunk, tail, chunk);
}

void CopyShort(char* to, const char* from, std::size_t count) {
  if (count >= 16 && count <= 32) {
    CopyEnds<16>(to, from, count);
  } else if (count >= 8 && count < 16) {
    CopyEnds<8>(to, from, count);
  } else if (count >= 4 && count < 8) {
    CopyEnds<4>(to, from, count);
  } else if (count > 0) {
    std::memmove(to, from, count);
  }
}

// Copies text over a slot's text. Equal lengths (every name, most values) and
// empty over empty (the time and date of six tables) take the short way; a
// caller may pass a text of this very table, so overlap is allowed.
void Overwrite(std::string& slotText, std::string_view text) {
  if (slotText.size() == text.size()) {
    CopyShort(slotText.data(), text.data(), text.size());
  } else {
    slotText.assign(text);
  }
}

// Moves `count` ladder slots one slot towards the buffer's start, or one towards
// its end. A rising candidate passes a few slots as a rule (rising values none,
// a run of equal ones a handful), so they go two at a time through registers:
// a library call for so few bytes costs more than the moving.
// Towards the start the slot before `first` must exist. It is reached through
// its own pointer: first[i - 1] with an unsigned i of 0 would index by 2^64 - 1,
// which wraps to the right address but is undefined.
template <typename Slot>
void MoveTowardsStart(Slot* first, std::size_t count) {
  Slot* const to = first - 1;
  std::size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const Slot a = first[i];
    const Slot b = first[i + 1];
    to[i] = a;
    to[i + 1] = b;
  }
  if (i < count) {
    to[i] = first[i];
  }
}

template <typename Slot>
void MoveTowardsEnd(Slot* first, std::size_t count) {
  std::size_t i = count;
  for (; i >= 2; i -= 2) {
    const Slot a = first[i - 1];
    const Slot b = first[i - 2];
    first[i] = a;
    first[i - 1] = b;
  }
  if (i == 1) {
    first[1] = first[0];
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
// slots 0 to 14, inserts at slot 12 and compares up to (11, 12). The last slot is
// always two below the insertion slot.
//
// Since the compared slots are in order before each insertion, those passes end
// in a stable insertion of the candidate: it rises above every entry that is
// strictly smaller, or, when it stays at the insertion slot, changes places with
// the slot below when that one is compared and strictly greater. That is what
// Place does directly, with one comparison for a candidate that stays where it is.
RankTable::RankTable(double topCount)
    : insertionSlot_(RoundHalfToEven(CheckedTopCount(topCount))),
      lastComparison_(static_cast<int>(std::floor(topCount))),
      slotCount_(insertionSlot_ + 3) {
  entries_.resize(static_cast<std::size_t>(slotCount_));
  for (Entry& entry : entries_) {
    entry.texts.valueText.reserve(kValueRoom);
    entry.texts.nameText.reserve(kNameRoom);
  }
  const std::size_t rungs = static_cast<std::size_t>(insertionSlot_) + 1;
  ladder_.resize(rungs * kLadderSpan);
  ladderStart_ = ladder_.size() - rungs;
  for (int i = 0; i <= insertionSlot_; ++i) {
    Ladder()[i] = {0, i};
  }
  below_ = {0, insertionSlot_ + 1};
}

void RankTable::InsertCandidate(std::string_view valueText, std::string_view nameText,
                                std::string_view timeText, std::string_view dateText,
                                const ComparingCallback& showComparing) {
  const double value = TextToNumber(valueText);
  Entry& entry = Candidate();
  Overwrite(entry.texts.valueText, valueText);
  entry.textPending = false;
  Overwrite(entry.texts.nameText, nameText);
  Overwrite(entry.texts.timeText, timeText);
  Overwrite(entry.texts.dateText, dateText);
  Place(value);
  showComparing(lastComparison_);
}

void RankTable::InsertValue(double value, NumberKind kind, std::string_view nameText,
                            std::string_view timeText, std::string_view dateText) {
  const double read = NumberTextValue(value, kind);
  Entry& entry = Candidate();
  entry.value = value;
  entry.kind = kind;
  entry.textPending = true;
  Overwrite(entry.texts.nameText, nameText);
  Overwrite(entry.texts.timeText, timeText);
  Overwrite(entry.texts.dateText, dateText);
  Place(read);
}

void RankTable::Place(double value) {
  Ordered* ladder = Ladder();
  ladder[insertionSlot_].value = value;
  const int rise = RisePosition(value);
  if (rise < insertionSlot_) {
    RiseTo(rise);
  } else if (insertionSlot_ <= lastComparison_ && below_.value > value) {
    std::swap(ladder[insertionSlot_], below_);
  }
}

// Moves the candidate from the insertion slot up to `position`, every entry from
// there down one slot, by moving whichever part of the ladder is shorter: the
// entries above the position one step towards the buffer's start (the window
// starting one slot earlier), or those below it one step towards its end.
void RankTable::RiseTo(int position) {
  const std::size_t above = static_cast<std::size_t>(position);
  const std::size_t below = static_cast<std::size_t>(insertionSlot_ - position);
  if (above <= below) {
    const std::size_t rungs = static_cast<std::size_t>(insertionSlot_) + 1;
    if (ladderStart_ == 0) {
      std::copy(ladder_.begin(), ladder_.begin() + static_cast<std::ptrdiff_t>(rungs),
                ladder_.end() - static_cast<std::ptrdiff_t>(rungs));
      ladderStart_ = ladder_.size() - rungs;
    }
    Ordered* ladder = Ladder();
    const Ordered candidate = ladder[insertionSlot_];
    MoveTowardsStart(ladder, above);
    ladder[position - 1] = candidate;
    --ladderStart_;
  } else {
    Ordered* ladder = Ladder();
    const Ordered candidate = ladder[insertionSlot_];
    MoveTowardsEnd(ladder + position, static_cast<std::size_t>(insertionSlot_ - position));
    ladder[position] = candidate;
  }
}

// The slot the candidate rises to: just below the last entry above it that reads
// as greater or equal. Candidates that rise come mostly in runs: rising values
// go to the top, and a run of equal values each one slot below the one before.
// So the slot after the last rise and the top are tried first; then the search
// gallops down from the top before it halves.
int RankTable::RisePosition(double value) {
  const Ordered* ladder = Ladder();
  const int last = insertionSlot_ - 1;
  if (insertionSlot_ == 0 || !(value > ladder[last].value)) {
    return insertionSlot_;
  }
  const auto fitsAt = [&](int position) {
    return ladder[position].value < value && (position == 0 || ladder[position - 1].value >= value);
  };
  const int next = std::min(lastRise_ + 1, last);
  if (fitsAt(next)) {
    return lastRise_ = next;
  }
  if (fitsAt(0)) {
    return lastRise_ = 0;
  }
  // The last entry reads as less, so the gallop ends there at the latest.
  int known = 0;  // every entry above `known` reads as greater or equal
  int probe = 0;
  for (int step = 1; ladder[probe].value >= value; step *= 2) {
    known = probe + 1;
    probe = std::min(probe + step, last);
  }
  const Ordered* above = std::partition_point(
      ladder + known, ladder + probe, [value](const Ordered& o) { return o.value >= value; });
  return lastRise_ = static_cast<int>(above - ladder);
}

int RankTable::places() const { return lastComparison_; }

int RankTable::slotCount() const { return slotCount_; }

RankTable::Entry& RankTable::EntryAt(int index) const {
  if (index < 0 || index >= slotCount_) {
    throw RunFailure(kInternalError, "rank table slot " + std::to_string(index) + " of " +
                                         std::to_string(slotCount_));
  }
  int entry = index;  // the last slot, never written, keeps its own entry
  if (index <= insertionSlot_) {
    entry = Ladder()[index].entry;
  } else if (index == insertionSlot_ + 1) {
    entry = below_.entry;
  }
  return entries_[static_cast<std::size_t>(entry)];
}

const RankSlot& RankTable::slot(int index) const {
  Entry& entry = EntryAt(index);
  if (entry.textPending) {
    AssignNumberText(entry.texts.valueText, entry.value, entry.kind);
    entry.textPending = false;
  }
  return entry.texts;
}

}  // namespace podium
