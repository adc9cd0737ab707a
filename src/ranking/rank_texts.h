#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run_failure.h"

namespace podium {

class RankTable;

// A text of at most Room bytes, held in place: a record's fields have fixed
// widths, so copying one is a few moves and never allocates.
template <std::size_t Room>
struct FixedText {
  std::array<char, Room> bytes{};
  std::uint8_t length = 0;

  std::string_view view() const { return {bytes.data(), length}; }
  // A text known to fit (Fits).
  void Assign(std::string_view text) {
    if (!text.empty()) {  // an empty view may hold no pointer at all
      std::memcpy(bytes.data(), text.data(), text.size());
    }
    length = static_cast<std::uint8_t>(text.size());
  }
  template <std::size_t Width>
  void Assign(const std::array<char, Width>& text) {
    static_assert(Width <= Room, "a record field wider than its room");
    if constexpr (Width > 0) {
      std::memcpy(bytes.data(), text.data(), Width);
    }
    length = Width;
  }
  static bool Fits(std::string_view text) { return text.size() <= Room; }
  template <std::size_t Width>
  static constexpr bool Fits(const std::array<char, Width>&) {
    return Width <= Room;
  }
};

// The texts of one candidate: its name, and for the calls table the time and
// date of the last call, as wide as the records' fields (names 25 bytes, times
// 5, dates 6). valueText is set only for a candidate whose value came as the
// text to show (asGiven); the name is then shown as given too, where otherwise
// it is shown in display form.
struct CandidateTexts {
  FixedText<25> name;
  FixedText<5> time;
  FixedText<6> date;
  FixedText<23> valueText;
  bool asGiven = false;
};

// Throws RunFailure(kInternalError) unless every text fits its room; record
// fields always do, and are checked when this is compiled.
template <typename Name, typename Time, typename Date>
void RequireTextsFit(const Name& name, const Time& time, const Date& date) {
  if (!decltype(CandidateTexts::name)::Fits(name) || !decltype(CandidateTexts::time)::Fits(time) ||
      !decltype(CandidateTexts::date)::Fits(date)) {
    throw RunFailure(kInternalError, "rank table text wider than a record's field");
  }
}

// One record's texts on their way into rank tables, taken into the tables'
// ring only when the first of them defers a candidate of the record: most
// records of a night enter no table, and their texts are never copied. Holds
// references to the texts, which must stay as they are while it is used.
template <typename Name, typename Time, typename Date>
class RecordTexts {
 public:
  RecordTexts(const Name& name, const Time& time, const Date& date)
      : name_(name), time_(time), date_(date) {
    RequireTextsFit(name, time, date);
  }
  // The candidate's texts, the time and date only for the calls table.
  void CopyTo(CandidateTexts& texts, bool callTexts) const {
    texts.name.Assign(name_);
    if (callTexts) {
      texts.time.Assign(time_);
      texts.date.Assign(date_);
    } else {
      texts.time.length = 0;
      texts.date.length = 0;
    }
    texts.asGiven = false;
  }
  // Where the texts sit in the ring: -1 until they are put there.
  int serial = -1;

 private:
  const Name& name_;
  const Time& time_;
  const Date& date_;
};

// Texts that go into a slot as they are shown: a value given as its number
// text, with its name, time and date.
class GivenTexts {
 public:
  GivenTexts(std::string_view value, std::string_view name, std::string_view time,
             std::string_view date)
      : value_(value), name_(name), time_(time), date_(date), texts_(name_, time_, date_) {
    if (!decltype(CandidateTexts::valueText)::Fits(value)) {
      throw RunFailure(kInternalError, "value text wider than its room");
    }
  }
  void CopyTo(CandidateTexts& texts, bool callTexts) const {
    texts_.CopyTo(texts, callTexts);
    texts.valueText.Assign(value_);
    texts.asGiven = true;
  }
  int serial = -1;

 private:
  std::string_view value_;
  std::string_view name_;
  std::string_view time_;
  std::string_view date_;
  RecordTexts<std::string_view, std::string_view, std::string_view> texts_;
};

// The texts of the latest records that some rank table deferred a candidate
// of; a deferred candidate refers to its record's texts by their place here
// (its serial), and a merge copies them into a place only for the candidates
// that take one. Serials rise from 0 until the ring is full; the next record
// then first has every table that shares the ring merge, so no deferred
// candidate refers to the ring any more and the serials start again from 0:
// within a table's batch, serials are the order of arrival.
//
// The ring belongs to the tables' batches (see RankTable::kDeferredRoom for
// what they save): a candidate waits as its value and serial, and only those
// that take a place get a copy of its record's texts.
class RankTexts {
 public:
  // How many records' texts the ring holds: the more, the fewer merges; 4096
  // of them take 256 KiB.
  static constexpr int kRoom = 4096;

  // `room` below kRoom only for tests, which want the ring to start again
  // often; throws RunFailure(kInternalError) outside 1 to kRoom.
  explicit RankTexts(int room = kRoom) : room_(CheckedRoom(room)), texts_(CheckedRoom(room)) {}
  RankTexts(const RankTexts&) = delete;
  RankTexts& operator=(const RankTexts&) = delete;

  // A table that defers candidates with this ring: it merges whenever the
  // ring starts again. The table must outlive the ring's use.
  void Join(const RankTable& table) { tables_.push_back(&table); }

  // The serial of the record's texts, putting them into the ring on the
  // first call for the record.
  template <typename Texts>
  int SerialOf(Texts& record) {
    if (record.serial < 0) {
      if (count_ == room_) {
        Restart();
      }
      record.CopyTo(texts_[static_cast<std::size_t>(count_)], true);
      record.serial = count_++;
    }
    return record.serial;
  }
  const CandidateTexts& operator[](int serial) const {
    return texts_[static_cast<std::size_t>(serial)];
  }

 private:
  // Has every table merge and empties the ring.
  void Restart();
  static std::size_t CheckedRoom(int room) {
    if (room < 1 || room > kRoom) {
      throw RunFailure(kInternalError, "rank texts ring of " + std::to_string(room));
    }
    return static_cast<std::size_t>(room);
  }

  int room_;

  std::vector<CandidateTexts> texts_;
  int count_ = 0;
  std::vector<const RankTable*> tables_;
};

}  // namespace podium
