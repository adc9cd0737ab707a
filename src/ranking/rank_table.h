#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/number_text.h"
#include "ranking/rank_texts.h"

namespace podium {

// An entry of a rank table in order: the value its text reads as and which of
// the table's entries holds the texts. Ordering moves these small pairs, never
// the texts.
struct RankOrder {
  double value;
  int entry;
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
  // (12.5). Throws RunFailure(kInternalError) for any other value. A table made
  // so keeps the texts of its candidates in a ring of its own.
  explicit RankTable(double topCount);
  // A table that shares `texts` with the other tables of a run; the ring must
  // outlive the table.
  RankTable(double topCount, RankTexts& texts);
  ~RankTable();
  // The ring refers to the table by its address.
  RankTable(const RankTable&) = delete;
  RankTable& operator=(const RankTable&) = delete;

  // The candidate whose value text is NumberToText(value, kind), with its name,
  // and for the calls table the time and date of the last call. A text is
  // either a std::string_view or a record's fixed-width field (std::array) of
  // at most its room in CandidateTexts. The name may come as stored or in
  // display form: a slot shows it in display form (ProperCaseName, which gives
  // a name in display form back unchanged), made when the slot is first read,
  // as the value's text is. Throws what NumberToText throws (6), and
  // RunFailure(kInternalError) for a text wider than its room, before changing
  // anything. Allocates nothing.
  template <typename Name>
  void InsertCandidate(double value, NumberKind kind, const Name& name) {
    RecordTexts<Name, NoText, NoText> texts(name, kNoText, kNoText);
    InsertCandidate(value, kind, texts);
  }
  template <typename Name, typename Time, typename Date>
  void InsertCandidate(double value, NumberKind kind, const Name& name, const Time& time,
                       const Date& date) {
    RecordTexts<Name, Time, Date> texts(name, time, date);
    InsertCandidate(value, kind, texts, true);
  }

  // InsertCandidate with a record's texts, which the table's ring takes in only
  // if some table defers a candidate of the record; callTexts says whether the
  // time and date of the last call go in too. One RecordTexts serves all the
  // record's candidates in the tables that share one ring, and no table of
  // another ring: its serial is a place in the first ring that took it.
  template <typename Name, typename Time, typename Date>
  void InsertCandidate(double value, NumberKind kind, RecordTexts<Name, Time, Date>& texts,
                       bool callTexts = false) {
    if (kind != NumberKind::kInteger && value >= 0) {
      // Nearly every candidate of a night stops at the first comparison.
      if (value <= (kind == NumberKind::kSingle ? singleBar_ : doubleBar_)) [[likely]] {
        return;  // from 0 to the bar: reads back as no more than the last place
      }
      if (value <= LargestMade(kind)) {
        // Above the bar, and its text can be made: it reads back as no less
        // than 0, so it can only rise, and what it reads as is worked out
        // when the batch is merged.
        Defer(value, static_cast<std::uint8_t>(kind), texts, callTexts);
        return;
      }
    }
    InsertReadingBack(value, kind, texts, callTexts);
  }

  // InsertCandidate(count, NumberKind::kInteger, ...) for a counter of the users file: a
  // whole number below 2^31, whose text is its digits, so the value it reads
  // back as is the count itself and it never sinks below the insertion slot.
  // Nothing to test before comparing it with the last place.
  template <typename Name, typename Time, typename Date>
  void InsertCandidate(std::uint16_t count, RecordTexts<Name, Time, Date>& texts,
                       bool callTexts = false) {
    if (count > countBar_) {
      Defer(count, kReadAsIs, texts, callTexts);
    }
  }

  // The candidate given as its number text, shown exactly as given, its name
  // too (not put into display form), and ordered by what TextToNumber reads
  // the text as: how the table is defined, and how tests give it odd texts.
  // Throws what TextToNumber throws (6, 13), and RunFailure(kInternalError)
  // for a text wider than its room, before changing anything.
  void InsertCandidate(std::string_view valueText, std::string_view name, std::string_view time,
                       std::string_view date) {
    const double read = TextToNumber(valueText);
    GivenTexts texts(valueText, name, time, date);
    Place(read, read, NumberKind::kDouble, texts, true, kReadAsIs);
  }

  // Number of places: the whole part of the top count.
  int places() const { return lastComparison_; }
  // Number of slots, 0 to slotCount()-1 (N+3 of them for a whole N).
  int slotCount() const;
  // The entry in slot `index`; throws RunFailure(kInternalError) outside 0 to
  // slotCount()-1. The reference is valid until the next insertion.
  const RankSlot& slot(int index) const;

 private:
  friend class RankTexts;

  using NoText = std::array<char, 0>;
  static constexpr NoText kNoText{};

  // A candidate waiting for a merge is its value as inserted and a tag:
  // where its record's texts are in the ring (its serial), how the value reads
  // back (its form: the NumberKind whose text it becomes, or kReadAsIs for a
  // value that is already what it reads as), and whether it keeps the time and
  // date of the last call. What it reads as is worked out only by a merge or a
  // compaction, and only for those they may keep. The tag, and the look over
  // a batch's bits in Rises that it allows, save 6% of a whole run's wall
  // time over bench/end_to_end.sh's ascending BBS (1,000,000 + 1,000,000
  // records, top count 50): fields of their own, with Rises kept up as each
  // candidate arrives, took 1.038 and 1.062 times as long, and a plain look
  // over fields of their own 1.070 times (medians of 31 interleaved pairs of
  // whole runs, `bench/pairs.sh PLAIN_PODIUM PODIUM BBS 31`; 1.013 over the
  // random BBS).
  static constexpr std::uint8_t kReadAsIs = 3;
  static constexpr int kFormShift = 16;
  static constexpr std::uint32_t kCallTextsTag = 1U << (kFormShift + 2);
  static_assert(RankTexts::kRoom <= (1 << kFormShift), "a serial must fit below the form");
  static constexpr std::uint32_t Tag(int serial, std::uint8_t form, bool callTexts) {
    return static_cast<std::uint32_t>(serial) | (std::uint32_t{form} << kFormShift) |
           (callTexts ? kCallTextsTag : 0);
  }
  static int SerialOfTag(std::uint32_t tag) {
    return static_cast<int>(tag & ((1U << kFormShift) - 1));
  }
  static std::uint8_t FormOfTag(std::uint32_t tag) {
    return static_cast<std::uint8_t>((tag >> kFormShift) & 3);
  }
  double ReadOf(std::size_t index) const {
    const std::uint8_t form = FormOfTag(tags_[index]);
    const double value = ValueAt(index);
    return form == kReadAsIs ? value : NumberTextValue(value, static_cast<NumberKind>(form));
  }
  double ValueAt(std::size_t index) const { return values_[index]; }
  // The largest magnitudes whose text is made: a single must round to a
  // finite single, and a double's 16 digits must read back as a double.
  static constexpr double LargestMade(NumberKind kind) {
    return kind == NumberKind::kSingle ? 3.4e38 : 1e308;
  }

  // The texts of an entry in a slot; a value inserted as a number gets its
  // text, and its name the display form, on the first read. A bulletin reads
  // only the places, so of a night's millions of names only those are
  // capitalised: capitalising every record's name in both passes made a whole
  // run 9.6% more instructions (0.984e9 instead of 0.898e9 with 1,000,000
  // random records in each file, top count 50).
  struct Entry {
    CandidateTexts texts;
    double value = 0;
    NumberKind kind = NumberKind::kInteger;
    bool shown = true;  // `slot` is made from the texts
    RankSlot slot;
  };

  // InsertCandidate for a value that may sink, or whose text may not be made (which
  // throws here): what it reads as decides at once. Few candidates of a night
  // come here.
  template <typename Texts>
  void InsertReadingBack(double value, NumberKind kind, Texts& texts, bool callTexts) {
    Place(NumberTextValue(value, kind), value, kind, texts, callTexts,
          static_cast<std::uint8_t>(kind));
  }
  // Sets the bars below from the threshold, after every change of it.
  void SetBars() const;

  // A candidate that reads as `read` and beats the last slot above the
  // insertion slot (as it stood at the last merge) waits among the deferred
  // ones (as its value and `form`; as what it reads as when that is
  // kReadAsIs, its text then being given or that of an integer), which are
  // merged into the order when the ring starts again or when a slot is read.
  // Any other candidate leaves the places as they are and nothing is copied,
  // unless it sinks below the insertion slot.
  template <typename Texts>
  void Place(double read, double value, NumberKind kind, Texts& texts, bool callTexts,
             std::uint8_t form) {
    if (read > threshold_) {
      Defer(form == kReadAsIs ? read : value, form, texts, callTexts);
    } else if (sinks_ && read < below_.value) {
      Sink(read, value, kind, [&](CandidateTexts& slot) { texts.CopyTo(slot, callTexts); });
    }
  }
  template <typename Texts>
  void Defer(double value, std::uint8_t form, Texts& texts, bool callTexts) {
    // The ring may start again here, merging the batch.
    const int serial = texts_->SerialOf(texts);
    const std::size_t count = deferredCount_;
    values_[count] = value;
    tags_[count] = Tag(serial, form, callTexts);
    deferredCount_ = count + 1;
    if (count + 1 == kDeferredRoom) {
      Compact();
    }
  }
  // Makes room among the deferred: a batch that rises keeps only those that
  // can still take a slot, any other is merged.
  void Compact() const;
  // Whether the batch is of one form (and keeps call texts or not throughout)
  // and non-decreasing in value.
  bool Rises() const;
  // Where the candidates of a rising batch of `count` that can still take a
  // slot start.
  std::size_t RisingStart(std::size_t count) const;
  // Puts the deferred candidates that can still take a slot into ranked_, as
  // what they read as and their place in the batch, in order: descending by
  // what they read as, ties in their order of arrival. Returns how many.
  std::size_t RankDeferred(std::size_t count) const;
  // The candidate reads below slot N+1: the batch first, so that what it
  // passes is what inserting every candidate at once would have left in the
  // insertion slot; then it takes slot N+1 and its entry the insertion slot.
  template <typename Copy>
  void Sink(double read, double value, NumberKind kind, const Copy& copy) {
    Merge();
    Entry& entry = entries_[static_cast<std::size_t>(insertion_.entry)];
    copy(entry.texts);
    Fill(entry, value, kind);
    insertion_.value = read;
    std::swap(insertion_, below_);
  }
  RankTable(double topCount, std::unique_ptr<RankTexts> ownTexts, RankTexts* shared);

  static void Fill(Entry& entry, double value, NumberKind kind) {
    entry.value = value;
    entry.kind = kind;
    entry.shown = false;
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
  // The ring of a table made on its own; texts_ points to it or to the run's.
  std::unique_ptr<RankTexts> ownTexts_;
  RankTexts* texts_;
  mutable std::vector<Entry> entries_;  // a pending slot is made by slot()
  // The slots above the insertion slot, in order.
  mutable std::vector<RankOrder> ladder_;
  mutable RankOrder insertion_{};
  // Slot N+1, compared with the insertion slot when the top count reaches it;
  // every slot below it stays empty.
  RankOrder below_{};
  // What a candidate must read above to take a place: the last slot of the
  // ladder at the last merge, or what a compaction knows to be above it
  // (never higher than the true one, so nothing that could enter is turned
  // away), or no value at all for a ladder of no slots.
  mutable double threshold_;
  // A single or double value from 0 up to its bar reads back as no more than
  // the threshold, and one above it is deferred as it is, unread: most
  // candidates of a night end at the bar. A single's or a double's text
  // rounds it to 7 or 16 digits and the reading back rounds again, which
  // raises a value by a few parts in 10^7 at most (and a subnormal one by a
  // few of its units): the bars keep well below the threshold by more than
  // that. They also stay below the values whose text cannot be made, which
  // must go the long way to fail. A count above countBar_ is above the
  // threshold.
  mutable double singleBar_ = 0;
  mutable double doubleBar_ = 0;
  mutable int countBar_ = 0;
  // How many candidates can wait for a merge. A users file in ascending order
  // brings a candidate for the places with every record; of a rising batch
  // only the last L+1 can still rise, so a full batch that rises drops the
  // rest and goes on waiting: the merges, whose walk down the places and
  // copies of texts are for L+1 candidates whatever the batch, then come only
  // when the ring starts again. These batches, the ring of texts and the merge
  // on reading a slot pay for themselves: a table that put each candidate in
  // its place at once, copying its texts there, made a whole run over
  // bench/end_to_end.sh's ascending BBS (1,000,000 + 1,000,000 records, top
  // count 50) take 2.00 times the wall time, and over its random BBS 1.13
  // times (medians of 15 interleaved pairs of whole runs: `bench/pairs.sh
  // PLAIN_PODIUM PODIUM BBS 15`).
  static constexpr std::size_t kDeferredRoom = 1024;
  // Candidates in order of arrival, waiting for the next merge.
  mutable std::array<double, kDeferredRoom> values_{};
  mutable std::array<std::uint32_t, kDeferredRoom> tags_{};
  mutable std::size_t deferredCount_ = 0;
  // A merge's candidates in order, and what some of them read as.
  mutable std::array<RankOrder, kDeferredRoom> ranked_{};
  mutable std::array<double, kDeferredRoom> reads_{};
  mutable std::vector<RankOrder> merged_;  // room for a merge's result
  // The entries a merge frees: the insertion slot's and those pushed out.
  mutable std::vector<int> freed_;
};

}  // namespace podium
