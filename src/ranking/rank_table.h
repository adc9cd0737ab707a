#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace podium {

// Told before every comparison a re-sort makes, with the comparison's position;
// the run shows it as "Comparing : n". A table may leave out calls whose text a
// later call of the same insertion overwrites, as long as the screen after each
// insertion is the same.
using ComparingCallback = std::function<void(int position)>;

// One entry of a rank table. An empty valueText means the slot holds no entry.
struct RankSlot {
  std::string valueText;
  std::string nameText;
  std::string timeText;  // TimesOn only
  std::string dateText;  // TimesOn only
};

// The best users of one statistic, in descending order of value. Values are kept
// as number text: the text decides both the order (read back as a number) and
// what the bulletin prints. Slots 0 to places()-1 are the places; the slots below
// them take part in the ordering as described in rank_table.cpp.
class RankTable {
 public:
  // topCount keeps any fraction (12.5); it is made whole by rounding halves to even.
  explicit RankTable(double topCount);

  void InsertCandidate(std::string_view valueText, std::string_view nameText,
                       std::string_view timeText, std::string_view dateText,
                       const ComparingCallback& showComparing);

  // Number of places printed: the whole part of the top count.
  int places() const;
  // Slots 0 to slotCount()-1 (N+3 of them for a whole N).
  int slotCount() const;
  const RankSlot& slot(int index) const;
};

}  // namespace podium
