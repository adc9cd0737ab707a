#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/number_text.h"

namespace podium {

// Told how far a re-sort compared, as the position number that the run shows as
// "Comparing : n". Its highest position is the whole part of the top count; that
// text is the longest a re-sort writes and is written last at the same place, so
// showing only it leaves the screen as if every comparison were shown. A table
// calls it once per InsertCandidate. The passes insert by value and show the
// position themselves, once per record, since every table of a run has the
// same top count.
using ComparingCallback = std::function<void(int position)>;

// One entry of a rank table. An empty valueText means the slot holds no entry,
// and it reads as the number 0.
struct RankSlot {
  std::string valueText;
  std::string nameText;
  std::string timeText;  // TimesOn only
  std::string dateText;  // TimesOn only
};

// The best users of one statistic, in descending order of value. Values are kept
// as number text: the text decides both the order (read back with TextToNumber)
// and what the bulletin prints; the number read back is kept beside the text,
// since it is a pure function of it.
//
// With a whole top count N the slots are 0 to N+2: 0 to N-1 are the places,
// slot N takes each candidate, slot N+1 is the lowest that takes part in the
// ordering (it keeps the smallest negative value inserted, or stays empty), and
// slot N+2 is never written. A fractional N is made whole as described in
// rank_table.cpp.
//
// After every insertion the compared slots are in non-increasing order, and among
// equal values the earlier arrival stays above: a later candidate never passes an
// equal one, and values of 0 or below never enter a place.
class RankTable {
 public:
  // topCount is the configured top count, above 0 and at most 50, fraction kept
  // (12.5). Throws RunFailure(kInternalError) for any other value.
  explicit RankTable(double topCount);

  // Writes the candidate over the insertion slot and moves it to its place. The
  // value text is read with TextToNumber; when that throws (6 or 13) the table
  // is left as it was. showComparing must be callable; it is called once.
  // Writing a candidate reuses the slot's text buffers, so it allocates only
  // for texts longer than any the table has held.
  void InsertCandidate(std::string_view valueText, std::string_view nameText,
                       std::string_view timeText, std::string_view dateText,
                       const ComparingCallback& showComparing);

  // The same for the candidate whose value text is NumberToText(value, kind),
  // leaving the places exactly as that call would. The text is made only when
  // slot() reads it: a users file brings millions of candidates, nearly all of
  // which never leave the insertion slot. Those are decided from the value
  // alone, before anything is copied, and leave the insertion slot as it was:
  // nothing shows it, and the next candidate takes it. Throws what NumberToText
  // throws (6) before changing anything. Shows no comparing position: the caller
  // shows it. Allocates nothing once the table has held texts as long as these.
  void InsertValue(double value, NumberKind kind, std::string_view nameText,
                   std::string_view timeText, std::string_view dateText) {
    const double read = NumberTextValue(value, kind);
    if (!StaysSpare(read)) {
      EnterValue(read, value, kind, nameText, timeText, dateText);
    }
  }

  // The same for texts that are a record's fixed-width fields (a users record
  // brings no time or date to most tables: an empty array stands for none). Their
  // widths are known when this is compiled, so each copy is a few moves instead
  // of a call: on a users file in ascending order (every record enters every
  // table) that saves 14.3% of the whole run's instructions (2.33e9 instead of
  // 2.72e9 with 1,000,000 records in each file, top count 50); in random order
  // the two are the same to 0.7%.
  template <std::size_t NameWidth, std::size_t TimeWidth, std::size_t DateWidth>
  void InsertValue(double value, NumberKind kind, const std::array<char, NameWidth>& name,
                   const std::array<char, TimeWidth>& time,
                   const std::array<char, DateWidth>& date) {
    const double read = NumberTextValue(value, kind);
    if (!StaysSpare(read)) {
      EnterValue(read, value, kind, name, time, date);
    }
  }

  // Number of places: the whole part of the top count.
  int places() const;
  // Number of slots, 0 to slotCount()-1 (N+3 of them for a whole N).
  int slotCount() const;
  // The entry in slot `index`; throws RunFailure(kInternalError) outside 0 to
  // slotCount()-1. The reference is valid until the next insertion.
  const RankSlot& slot(int index) const;

 private:
  // The texts of one entry; a value inserted as a number gets its text on the
  // first read.
  struct Entry {
    RankSlot texts;
    double value = 0;
    NumberKind kind = NumberKind::kInteger;
    bool textPending = false;
  };
  // A slot in order: the value its text reads as and which entry holds the texts.
  // Moving a candidate up moves these small pairs, never the texts.
  struct Ordered {
    double value;
    int entry;
  };

  // Whether a candidate that reads as `value` stays in the insertion slot: it
  // is not above the last slot before it, and changes places with the slot
  // below it only when that one is compared and reads as greater.
  bool StaysSpare(double value) const {
    const bool rises = insertionSlot_ > 0 && value > Ladder()[insertionSlot_ - 1].value;
    const bool sinks = insertionSlot_ <= lastComparison_ && below_.value > value;
    return !rises && !sinks;
  }
  // Copies text over a slot's text. Most texts are as long as the one they
  // replace (every name, every time and date, most values), and then it is a
  // plain copy; a caller may pass a text of this very table, which std::copy
  // moves as a block too.
  static void Overwrite(std::string& slotText, std::string_view text) {
    if (slotText.size() == text.size()) {
      std::copy(text.begin(), text.end(), slotText.begin());
    } else {
      slotText.assign(text);
    }
  }
  // A record's field is never a text of this table.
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
  template <typename Name, typename Time, typename Date>
  void EnterValue(double read, double value, NumberKind kind, const Name& nameText,
                  const Time& timeText, const Date& dateText) {
    Entry& entry = Candidate();
    entry.value = value;
    entry.kind = kind;
    entry.textPending = true;
    Overwrite(entry.texts.nameText, nameText);
    Overwrite(entry.texts.timeText, timeText);
    Overwrite(entry.texts.dateText, dateText);
    Place(read);
  }
  // Slots 0 to the insertion slot, in order, in the middle of a larger buffer,
  // so that a candidate taking the top is a step of the window's start.
  Ordered* Ladder() { return ladder_.data() + ladderStart_; }
  const Ordered* Ladder() const { return ladder_.data() + ladderStart_; }
  Entry& Candidate() { return entries_[static_cast<std::size_t>(Ladder()[insertionSlot_].entry)]; }
  void Place(double value);
  Entry& EntryAt(int index) const;

  int insertionSlot_;
  // A re-sort compares slot i with i+1 for i = 0 to this, the whole part of the
  // top count, which is also the number of places.
  int lastComparison_;
  int slotCount_;
  mutable std::vector<Entry> entries_;  // a pending text is made by slot()
  std::vector<Ordered> ladder_;
  std::size_t ladderStart_ = 0;
  // Slot insertionSlot_ + 1, compared with the insertion slot when the top count
  // reaches it; every slot below it stays empty.
  Ordered below_{};
};

}  // namespace podium
