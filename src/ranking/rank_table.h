#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/number_text.h"

namespace podium {

namespace testing {
class RankTableTexts;
}  // namespace testing

// An entry of a rank table in order: the value its text reads as and which of
// the table's entries holds the texts. Ordering moves these small pairs, never
// the texts.
struct RankOrder {
  double value;
  int entry;
  int arrival = 0;  // among candidates waiting for a merge: their order of arrival
};

// One entry of a rank table. An empty valueText means the slot holds no entry,
// and it reads as the number 0.
struct RankSlot {
  std::string valueText;
  std::string nameText;
  std::string timeText;  // TimesOn only
  std::string dateText;  // TimesOn only
};

// The best users of one statistic, in descending order of value. A value goes
// in as a number and its kind; the table orders by what the value's number text
// reads back as, and makes the text only when a slot is read.
//
// With a whole top count N the slots are 0 to N+2: 0 to N-1 are the places,
// slot N is the insertion slot, slot N+1 is the lowest that takes part in the
// ordering (it keeps the smallest negative value inserted, or stays empty), and
// slot N+2 is never written. A fractional N is made whole as described in
// rank_table.cpp.
//
// Whenever a slot is read, the compared slots are in non-increasing order, and
// among equal values the earlier arrival stays above: a later candidate never
// passes an equal one, and values of 0 or below never enter a place. The
// insertion slot then holds an entry that dropped out of the places, or the
// one a candidate sinking below it left there: nothing prints it.
class RankTable {
 public:
  // topCount is the configured top count, above 0 and at most 50, fraction kept
  // (12.5). Throws RunFailure(kInternalError) for any other value.
  explicit RankTable(double topCount);

  // The candidate whose value text is NumberToText(value, kind), with its name,
  // and for the calls table the time and date of the last call. A text is
  // either a std::string_view or a record's fixed-width field (std::array):
  // their widths are known when this is compiled, so each copy is a few moves
  // instead of a call, which on a users file in ascending order (every record
  // defers a candidate in every table) saves 6.3% of the whole run's
  // instructions (1.64e9 instead of 1.75e9 with 1,000,000 records in each file,
  // top count 50; 0.7% in random order). The name may come as stored or in
  // display form: a slot shows it in display form (ProperCaseName, which gives
  // a name in display form back unchanged), made when the slot is first read,
  // as the value's text is. Throws what NumberToText throws (6) before changing
  // anything. Allocates nothing once the table has held texts as long as these.
  template <typename Name>
  void InsertCandidate(double value, NumberKind kind, const Name& name) {
    InsertCandidate(value, kind, name, kNoText, kNoText);
  }
  template <typename Name, typename Time, typename Date>
  void InsertCandidate(double value, NumberKind kind, const Name& name, const Time& time,
                       const Date& date) {
    if (SurelyStaysOut(value, kind)) {
      return;
    }
    Insert(NumberTextValue(value, kind), Filler(value, kind, name, time, date));
  }

  // InsertCandidate(count, NumberKind::kInteger, ...) for a counter of the
  // users file: a whole number below 2^31, whose text is its digits, so the
  // value it reads back as is the count itself and it never sinks below the
  // insertion slot. Nothing to test before comparing it with the last place.
  template <typename Name>
  void InsertCount(std::uint16_t count, const Name& name) {
    InsertCount(count, name, kNoText, kNoText);
  }
  template <typename Name, typename Time, typename Date>
  void InsertCount(std::uint16_t count, const Name& name, const Time& time, const Date& date) {
    if (count > countBar_) {
      const double value = count;
      Defer(value, Filler(value, NumberKind::kInteger, name, time, date));
    }
  }

  // Number of places: the whole part of the top count.
  int places() const { return lastComparison_; }
  // Number of slots, 0 to slotCount()-1 (N+3 of them for a whole N).
  int slotCount() const;
  // The entry in slot `index`; throws RunFailure(kInternalError) outside 0 to
  // slotCount()-1. The reference is valid until the next insertion.
  const RankSlot& slot(int index) const;

 private:
  friend class testing::RankTableTexts;

  static constexpr std::array<char, 0> kNoText{};

  // How many candidates wait for a merge. A users file in ascending order brings
  // a candidate for the places with every record; merging them in batches costs
  // one walk down the places per batch, where placing each at once moved a run
  // of places every time (1.17e3 instructions a record of such a run then, 0.85e3
  // now). The larger the batch, the fewer walks: a batch of 64 took 11% more of
  // that run's instructions (1.88e9 instead of 1.70e9 with 1,000,000 records in
  // each file, top count 50), and the 256 entries it keeps for the texts of the
  // waiting candidates cost about 60 KiB a table.
  static constexpr std::size_t kDeferredRoom = 256;

  // The texts of one entry; a value inserted as a number gets its text, and
  // its name the display form, on the first read. A bulletin reads only the
  // places, so of a night's millions of names only those are capitalised:
  // capitalising every record's name in both passes made a whole run 9.6% more
  // instructions (0.984e9 instead of 0.898e9 with 1,000,000 random records in
  // each file, top count 50).
  struct Entry {
    RankSlot texts;
    double value = 0;
    NumberKind kind = NumberKind::kInteger;
    bool textPending = false;
    bool namePending = false;
  };

  // Whether a candidate of `value` surely reads back as no more than the last
  // place at the last merge, and not below 0: then it can neither rise nor sink
  // below the insertion slot, and its text need not be worked out. Most
  // candidates of a night end here: with every value going the long way
  // (IsShownWhole, then the comparison), the counts too, a whole run took 14%
  // more instructions (1.159e9 instead of 1.019e9 with 1,000,000 random records
  // in each file, top count 50).
  bool SurelyStaysOut(double value, NumberKind kind) const {
    const double bar = kind == NumberKind::kSingle ? singleBar_ : doubleBar_;
    return kind != NumberKind::kInteger && value >= 0 && value <= bar;
  }
  // Sets the bars below from the threshold, after every change of it.
  void SetBars() const;

  // What writes a candidate's texts into the entry it takes.
  template <typename Name, typename Time, typename Date>
  static auto Filler(double value, NumberKind kind, const Name& name, const Time& time,
                     const Date& date) {
    return [value, kind, &name, &time, &date](Entry& entry) {
      entry.value = value;
      entry.kind = kind;
      entry.textPending = true;
      entry.namePending = true;
      Overwrite(entry.texts.nameText, name);
      Overwrite(entry.texts.timeText, time);
      Overwrite(entry.texts.dateText, date);
    };
  }

  // A candidate that reads as `read` and beats the last slot above the
  // insertion slot (as it stood at the last merge) waits among the deferred
  // ones, which are merged into the order when they fill their room or when a
  // slot is read; `fill` writes its texts. Any other candidate leaves the
  // places as they are and nothing is copied, unless it sinks below the
  // insertion slot.
  template <typename Fill>
  void Insert(double read, const Fill& fill) {
    if (read > threshold_) {
      Defer(read, fill);
    } else if (sinks_ && read < below_.value) {
      // The batch first, so that what the sinking candidate passes is what
      // inserting every candidate at once would have left in the insertion slot.
      Merge();
      fill(entries_[static_cast<std::size_t>(insertion_.entry)]);
      insertion_.value = read;
      std::swap(insertion_, below_);
    }
  }
  template <typename Fill>
  void Defer(double read, const Fill& fill) {
    const int entry = pool_[deferredCount_];
    fill(entries_[static_cast<std::size_t>(entry)]);
    deferred_[deferredCount_] = {read, entry, static_cast<int>(deferredCount_)};
    ++deferredCount_;
    if (deferredCount_ == kDeferredRoom) {
      Merge();
    }
  }
  // Copies text over a slot's text. Most texts are as long as the one they
  // replace (every name, every time and date), and then it is a plain copy.
  static void Overwrite(std::string& slotText, std::string_view text) {
    if (slotText.size() == text.size()) {
      std::copy(text.begin(), text.end(), slotText.begin());
    } else {
      slotText.assign(text);
    }
  }
  template <std::size_t Width>
  static void Overwrite(std::string& slotText, const std::array<char, Width>& text) {
    if constexpr (Width == 0) {
      slotText.clear();
    } else if (slotText.size() == Width) {
      std::memcpy(slotText.data(), text.data(), Width);
    } else {
      slotText.assign(text.data(), Width);
    }
  }
  // Puts the deferred candidates into the order. Const, since reading a slot
  // does it: the order it leaves is the one inserting each at once would give.
  void Merge() const;
  Entry& EntryAt(int index) const;

  // A re-sort compares slot i with i+1 for i = 0 to this, the whole part of the
  // top count, which is also the number of places.
  int lastComparison_;
  int slotCount_;
  // Whether slot N+1 takes part in the ordering (the insertion slot is compared
  // with it).
  bool sinks_;
  mutable std::vector<Entry> entries_;  // a pending text is made by slot()
  // The slots above the insertion slot, in order.
  mutable std::vector<RankOrder> ladder_;
  mutable RankOrder insertion_{};
  // Slot N+1, compared with the insertion slot when the top count reaches it;
  // every slot below it stays empty.
  RankOrder below_{};
  // What a candidate must read above to be deferred: the last slot of the
  // ladder at the last merge (never lower than the true one, so nothing that
  // could enter is turned away), or no value at all for a ladder of no slots.
  mutable double threshold_;
  // A single or double value from 0 up to its bar reads back as no more than
  // the threshold (SurelyStaysOut); a count above countBar_ is above it. A
  // single's or a double's text rounds it to 7 or 16 digits and the reading
  // back rounds again, which raises a value by a few parts in 10^7 at most
  // (and a subnormal one by a few of its units): the bars keep well below the
  // threshold by more than that. They also stay below the values whose text
  // cannot be made, which must go the long way to fail.
  mutable double singleBar_ = -1;
  mutable double doubleBar_ = -1;
  mutable int countBar_ = 0;
  // Candidates in order of arrival, waiting for the next merge.
  mutable std::array<RankOrder, kDeferredRoom> deferred_{};
  mutable std::size_t deferredCount_ = 0;
  // The entries that hold no slot, one for each candidate that can wait: the
  // nth candidate of a batch writes its texts into pool_[n].
  mutable std::array<int, kDeferredRoom> pool_{};
  mutable std::vector<RankOrder> merged_;  // room for a merge's result
  // Where the candidates that took a slot in a merge waited.
  mutable std::vector<int> vacated_;
};

}  // namespace podium
