#include "ranking/rank_table.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "bbsdata/proper_case_name.h"
#include "config/settings.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

// Room kept in every slot from the start, so writing a candidate does not
// allocate: names are 25 characters, number texts at most 23.
constexpr std::size_t kValueRoom = 24;
constexpr std::size_t kNameRoom = 32;

// Nearest whole number, halves going to the even neighbour (12.5 gives 12, 11.5
// gives 12), as the slot counts of fractional top counts have always been made:
// std::nearbyint in the default rounding mode, which the program never changes.
int RoundHalfToEven(double value) { return static_cast<int>(std::nearbyint(value)); }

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
// the slot below when that one is compared and strictly greater. A batch of
// candidates that rise, sorted by value with ties in their order of arrival and
// merged below the equal entries already in place, leaves the slots above the
// insertion slot as inserting them one by one would.
RankTable::RankTable(double topCount)
    : RankTable(topCount, std::make_unique<RankTexts>(), nullptr) {}

RankTable::RankTable(double topCount, RankTexts& texts) : RankTable(topCount, nullptr, &texts) {}

RankTable::~RankTable() = default;

RankTable::RankTable(double topCount, std::unique_ptr<RankTexts> ownTexts, RankTexts* shared)
    : lastComparison_(static_cast<int>(std::floor(CheckedTopCount(topCount)))),
      slotCount_(RoundHalfToEven(topCount) + 3),
      sinks_(RoundHalfToEven(topCount) <= lastComparison_),
      ownTexts_(std::move(ownTexts)),
      texts_(shared != nullptr ? shared : ownTexts_.get()) {
  const int insertionSlot = RoundHalfToEven(topCount);
  const auto ladderSlots = static_cast<std::size_t>(insertionSlot);
  entries_.resize(static_cast<std::size_t>(slotCount_));
  for (Entry& entry : entries_) {
    entry.slot.valueText.reserve(kValueRoom);
    entry.slot.nameText.reserve(kNameRoom);
  }
  ladder_.resize(ladderSlots);
  for (int i = 0; i < insertionSlot; ++i) {
    ladder_[static_cast<std::size_t>(i)] = {0, i};
  }
  insertion_ = {0, insertionSlot};
  below_ = {0, insertionSlot + 1};
  // Entry insertionSlot + 2 is the last slot's, never written.
  threshold_ = ladder_.empty() ? std::numeric_limits<double>::infinity() : 0;
  SetBars();
  merged_.resize(ladderSlots + 1);
  freed_.resize(ladderSlots + 1);
  texts_->Join(*this);
}

bool RankTable::Rises() const {
  // A non-decreasing run of values of one form reads back non-decreasing:
  // rounding to a number of digits and reading back never turns two values
  // round. Every deferred value is +0 or above (a value that reads above a
  // threshold of 0 or more is), and from +0 up the bits of doubles order them
  // as their values: a value below the one before it leaves the sign bit set
  // in `falls`. The forms agree when all tags have the same form bits set and
  // clear. What this look saves is told with the tag (rank_table.h).
  const auto bits = [this](std::size_t i) { return std::bit_cast<std::uint64_t>(values_[i]); };
  if (deferredCount_ == 0) {
    return true;
  }
  std::uint64_t falls = 0;
  std::uint32_t tagsAll = tags_[0];
  std::uint32_t tagsAny = tags_[0];
  for (std::size_t i = 1; i < deferredCount_; ++i) {
    falls |= bits(i) - bits(i - 1);
    tagsAll &= tags_[i];
    tagsAny |= tags_[i];
  }
  return falls >> 63 == 0 && ((tagsAll ^ tagsAny) >> kFormShift) == 0;
}

std::size_t RankTable::RisingStart(std::size_t count) const {
  // In a rising batch only the last L+1 (with the rest of the run of equal
  // values the first of them belongs to) can still rise: a candidate that L+1
  // later ones read above can take no slot.
  std::size_t start = count - std::min(merged_.size(), count);
  const double read = ReadOf(start);
  while (start != 0 && ReadOf(start - 1) == read) {
    --start;
  }
  return start;
}

void RankTable::Compact() const {
  const std::size_t count = deferredCount_;
  if (Rises()) {
    const std::size_t start = RisingStart(count);
    if (start != 0) {
      // The L-th best of the batch is the L-th from its end, and the places
      // can only hold it or better: a candidate must read above it from now
      // on. In a users file in ascending order, that turns away the equal
      // counts that follow one another.
      const std::size_t places = ladder_.size();
      if (places > 0 && count >= places) {
        const double last = ReadOf(count - places);
        if (last > threshold_) {
          threshold_ = last;
          SetBars();
        }
      }
      const auto from = static_cast<std::ptrdiff_t>(start);
      const auto to = static_cast<std::ptrdiff_t>(count);
      std::copy(values_.begin() + from, values_.begin() + to, values_.begin());
      std::copy(tags_.begin() + from, tags_.begin() + to, tags_.begin());
      deferredCount_ = count - start;
      return;
    }
  }
  Merge();
}

void RankTexts::Restart() {
  for (const RankTable* table : tables_) {
    table->Merge();
  }
  count_ = 0;
}

std::size_t RankTable::RankDeferred(std::size_t count) const {
  if (Rises()) {
    // The order wanted is the batch's turned round with each run of equal
    // values turned back, of those that can still rise.
    const std::size_t start = RisingStart(count);
    for (std::size_t i = start; i < count; ++i) {
      reads_[i] = ReadOf(i);
    }
    std::size_t ranked = 0;
    for (std::size_t end = count; end != start;) {
      std::size_t run = end - 1;
      while (run != start && reads_[run - 1] == reads_[end - 1]) {
        --run;
      }
      for (std::size_t i = run; i < end; ++i) {
        ranked_[ranked++] = {reads_[i], static_cast<int>(i)};
      }
      end = run;
    }
    return ranked;
  }
  for (std::size_t i = 0; i < count; ++i) {
    ranked_[i] = {ReadOf(i), static_cast<int>(i)};
  }
  // Only the first L+1 can take a slot.
  const auto byRank = [](const RankOrder& a, const RankOrder& b) {
    return a.value > b.value || (a.value == b.value && a.entry < b.entry);
  };
  RankOrder* const first = ranked_.data();
  RankOrder* const last = first + count;
  RankOrder* const kept = first + std::min(count, merged_.size());
  std::nth_element(first, kept, last, byRank);
  std::sort(first, kept, byRank);
  return static_cast<std::size_t>(kept - first);
}

void RankTable::Merge() const {
  if (deferredCount_ == 0) {
    return;
  }
  const std::size_t rankedCount = RankDeferred(deferredCount_);
  deferredCount_ = 0;
  // The places and the ranked candidates, the first L+1 of both in order: an
  // entry in place stays above a deferred one that reads as equal, since it
  // came first, and a candidate that reads as no more than the last place
  // (deferred on its value alone) stays below it. The ladder holds only L,
  // and at least one candidate is ranked, so at least one takes a slot. A
  // candidate is marked by -1 - its rank until it has an entry.
  const std::size_t ladderSlots = ladder_.size();
  std::size_t fromLadder = 0;
  std::size_t fromRanked = 0;
  for (RankOrder& out : merged_) {
    if (fromRanked < rankedCount &&
        (fromLadder == ladderSlots || ranked_[fromRanked].value > ladder_[fromLadder].value)) {
      out = {ranked_[fromRanked].value, -1 - static_cast<int>(fromRanked)};
      ++fromRanked;
    } else {
      out = ladder_[fromLadder++];
    }
  }
  // As many entries hold no slot any more: the insertion slot's old one and
  // the places' left over. Only now are texts copied, for those that rose.
  std::size_t freed = 0;
  freed_[freed++] = insertion_.entry;
  for (; fromLadder < ladderSlots; ++fromLadder) {
    freed_[freed++] = ladder_[fromLadder].entry;
  }
  for (RankOrder& out : merged_) {
    if (out.entry < 0) {
      const RankOrder& rank = ranked_[static_cast<std::size_t>(-1 - out.entry)];
      const auto index = static_cast<std::size_t>(rank.entry);
      const std::uint32_t tag = tags_[index];
      out.entry = freed_[--freed];
      Entry& entry = entries_[static_cast<std::size_t>(out.entry)];
      entry.texts = (*texts_)[SerialOfTag(tag)];
      if ((tag & kCallTextsTag) == 0) {
        entry.texts.time.length = 0;
        entry.texts.date.length = 0;
      }
      // A value that reads as itself is a count, or came with its text.
      const std::uint8_t form = FormOfTag(tag);
      Fill(entry, ValueAt(index),
           form == kReadAsIs ? NumberKind::kInteger : static_cast<NumberKind>(form));
    }
  }
  std::copy(merged_.begin(), merged_.begin() + static_cast<std::ptrdiff_t>(ladderSlots),
            ladder_.begin());
  insertion_ = merged_.back();
  if (ladderSlots > 0) {
    threshold_ = ladder_.back().value;
    SetBars();
  }
}

void RankTable::SetBars() const {
  // The text raises a positive value by less than 6e-7 of itself, and a
  // subnormal by less than 1e-44 more; the margins here are well over those,
  // which also covers the rounding of this division.
  constexpr double kRise = 1 + 2e-6;
  constexpr double kSlack = 1e-40;
  // No lower than +0 (which reads as 0, no more than any threshold), and no
  // higher than the largest value whose text is made.
  const double bar = std::max((threshold_ - kSlack) / kRise, 0.0);
  singleBar_ = std::min(bar, LargestMade(NumberKind::kSingle));
  doubleBar_ = std::min(bar, LargestMade(NumberKind::kDouble));
  // A count is whole: above the threshold exactly when above its whole part.
  constexpr double kLargestCount = std::numeric_limits<std::uint16_t>::max();
  countBar_ = static_cast<int>(std::floor(std::clamp(threshold_, -1.0, kLargestCount)));
}

int RankTable::slotCount() const { return slotCount_; }

RankTable::Entry& RankTable::EntryAt(int index) const {
  if (index < 0 || index >= slotCount_) {
    throw RunFailure(kInternalError, "rank table slot " + std::to_string(index) + " of " +
                                         std::to_string(slotCount_));
  }
  Merge();
  const auto ladderSlots = static_cast<int>(ladder_.size());
  int entry = index;  // the last slot, never written, keeps its own entry
  if (index < ladderSlots) {
    entry = ladder_[static_cast<std::size_t>(index)].entry;
  } else if (index == ladderSlots) {
    entry = insertion_.entry;
  } else if (index == ladderSlots + 1) {
    entry = below_.entry;
  }
  return entries_[static_cast<std::size_t>(entry)];
}

const RankSlot& RankTable::slot(int index) const {
  Entry& entry = EntryAt(index);
  if (!entry.shown) {
    const CandidateTexts& texts = entry.texts;
    RankSlot& shown = entry.slot;
    if (texts.asGiven) {
      shown.valueText.assign(texts.valueText.view());
      shown.nameText.assign(texts.name.view());
    } else {
      AssignNumberText(shown.valueText, entry.value, entry.kind);
      shown.nameText.assign(texts.name.view());
      ProperCaseName(shown.nameText);
    }
    shown.timeText.assign(texts.time.view());
    shown.dateText.assign(texts.date.view());
    entry.shown = true;
  }
  return entry.slot;
}

}  // namespace podium
