#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace podium {

// Told how far a re-sort compared, as the position number that the run shows as
// "Comparing : n". A table calls it once per insertion, with the highest position
// its re-sort compares: that text is the longest of the insertion and is written
// last at the same place, so the screen ends as if every comparison were shown.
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

  // The same for a caller that already knows what valueText reads as: requires
  // valueRead == TextToNumber(valueText). Saves reading the text back, which is
  // most of the cost of a candidate that does not enter the places.
  void InsertCandidate(double valueRead, std::string_view valueText, std::string_view nameText,
                       std::string_view timeText, std::string_view dateText,
                       const ComparingCallback& showComparing);

  // Number of places: the whole part of the top count.
  int places() const;
  // Number of slots, 0 to slotCount()-1 (N+3 of them for a whole N).
  int slotCount() const;
  // The entry in slot `index`; throws RunFailure(kInternalError) outside 0 to
  // slotCount()-1. The reference is valid until the next InsertCandidate.
  const RankSlot& slot(int index) const;

 private:
  // A slot in order: the value its text reads as and which entry holds the texts.
  // Moving a candidate up moves these small pairs, never the texts.
  struct Ordered {
    double value;
    int entry;
  };

  int RisePosition(double value) const;

  int insertionSlot_;
  // A re-sort compares slot i with i+1 for i = 0 to this, the whole part of the
  // top count, which is also the number of places.
  int lastComparison_;
  std::vector<RankSlot> entries_;
  std::vector<Ordered> order_;
};

}  // namespace podium
