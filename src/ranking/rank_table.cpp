#include "ranking/rank_table.h"

#include <algorithm>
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

// Puts the deferred candidates that can still reach a slot above the
// insertion slot in descending order of value, ties in their order of arrival,
// at the end of [first, last), and returns where they start; those before it
// cannot. A users file in ascending order defers its candidates in rising
// order: then only the last `room` of them (with the rest of the run of equal
// values the first of them belongs to) can still rise, and the order wanted is
// theirs turned round with each run of equal values turned back. That walk
// takes 20% of the instructions of a whole run over such a file (1.71e9 with
// it, 2.16e9 sorting every batch, with 1,000,000 records in each file, top
// count 50); in random order few candidates are deferred at all.
template <typename Deferred>
Deferred* SortDeferred(Deferred* first, Deferred* last, std::size_t room) {
  const auto byValue = [](const Deferred& a, const Deferred& b) { return a.read < b.read; };
  if (!std::is_sorted(first, last, byValue)) {
    std::sort(first, last, [](const Deferred& a, const Deferred& b) {
      return a.read > b.read || (a.read == b.read && a.serial < b.serial);
    });
    return first;
  }
  Deferred* start = last - std::min(room, static_cast<std::size_t>(last - first));
  while (start != first && start[-1].read == start->read) {
    --start;
  }
  std::reverse(start, last);
  for (Deferred* run = start; run != last;) {
    Deferred* const end =
        std::find_if(run, last, [&](const Deferred& o) { return o.read != run->read; });
    std::reverse(run, end);
    run = end;
  }
  return start;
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

void RankTable::Compact() const {
  Deferred* const first = deferred_.data();
  Deferred* const last = first + deferredCount_;
  // A candidate that L+1 later ones read above can take no slot; in a rising
  // batch those are all before the last L+1 and the equal ones just before them.
  const auto byValue = [](const Deferred& a, const Deferred& b) { return a.read < b.read; };
  if (std::is_sorted(first, last, byValue)) {
    Deferred* start = last - std::min(merged_.size(), deferredCount_);
    while (start != first && start[-1].read == start->read) {
      --start;
    }
    if (start != first) {
      deferredCount_ = static_cast<std::size_t>(std::copy(start, last, first) - first);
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

void RankTable::Merge() const {
  if (deferredCount_ == 0) {
    return;
  }
  Deferred* const all = deferred_.data();
  Deferred* const deferred = SortDeferred(all, all + deferredCount_, merged_.size());
  const auto deferredCount = static_cast<std::size_t>(all + deferredCount_ - deferred);
  deferredCount_ = 0;
  // The places and the deferred, the first L+1 of both in order: an entry in
  // place stays above a deferred one that reads as equal, since it came first.
  // The ladder holds only L, and SortDeferred keeps at least one candidate, so
  // at least one deferred candidate takes a slot. A deferred one is marked by
  // -1 - its index until it has an entry.
  const std::size_t ladderSlots = ladder_.size();
  std::size_t fromLadder = 0;
  std::size_t fromDeferred = 0;
  for (RankOrder& out : merged_) {
    if (fromDeferred < deferredCount &&
        (fromLadder == ladderSlots || deferred[fromDeferred].read > ladder_[fromLadder].value)) {
      out = {deferred[fromDeferred].read, -1 - static_cast<int>(fromDeferred)};
      ++fromDeferred;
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
      const Deferred& candidate = deferred[static_cast<std::size_t>(-1 - out.entry)];
      out.entry = freed_[--freed];
      Entry& entry = entries_[static_cast<std::size_t>(out.entry)];
      entry.texts = (*texts_)[candidate.serial];
      if (!candidate.callTexts) {
        entry.texts.time.length = 0;
        entry.texts.date.length = 0;
      }
      Fill(entry, candidate.value, candidate.kind);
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
  // The largest magnitudes whose text is made: a single must round to a
  // finite single, and a double's 16 digits must read back as a double.
  constexpr double kLargestSingle = 3.4e38;
  constexpr double kLargestDouble = 1e308;
  const double bar = (threshold_ - kSlack) / kRise;
  singleBar_ = std::min(bar, kLargestSingle);
  doubleBar_ = std::min(bar, kLargestDouble);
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
