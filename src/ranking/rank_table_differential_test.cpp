// RankTable defers the candidates that can rise and merges them in batches; the
// literal table re-sorts with bubble passes and reads texts back on every
// comparison. Fed the same long sequences, the two must hold the same texts in
// every slot but the insertion slot (which nothing prints, and which the real
// table does not overwrite with a candidate that cannot rise) whenever the real
// table is read, and leave the same "Comparing" line on the screen as the
// passes show it once per record. The record steps, which spare the table
// reading back texts whose value they know, must leave the same tables as the
// literal steps that read every text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numbers/number_kind.h"
#include "numbers/number_text.h"
#include "platform/run_failure.h"
#include "ranking/rank_category.h"
#include "ranking/rank_table.h"
#include "ranking/testing/literal_rank_table.h"
#include "ranking/testing/text_candidates.h"

namespace podium {
namespace {

// Texts that read as equal numbers, as 0, or in exponent form, besides the
// number texts the generator makes.
const std::vector<std::string> kOddTexts = {" 1.677722E+07",
                                            " 16777220",
                                            " 1D+16",
                                            " 10000000000000000",
                                            "",
                                            " ",
                                            "   ",
                                            "abc",
                                            "-0",
                                            " .5",
                                            " 0",
                                            "-1.5E-03",
                                            " 2D3",
                                            " 2000",
                                            "-32768",
                                            " 65535",
                                            "-1D+16",
                                            " 1E+00",
                                            " 1"};

enum class Order { kMixed, kAscending, kDescending };

class CandidateSource {
 public:
  explicit CandidateSource(unsigned seed) : random_(seed) {}

  std::string Value(Order order) {
    ++serial_;
    switch (order) {
      case Order::kAscending:
        return NumberToText(serial_ / 3, NumberKind::kInteger);  // runs of equal values
      case Order::kDescending:
        return NumberToText(100000 - serial_ / 2, NumberKind::kInteger);
      case Order::kMixed:
        break;
    }
    switch (Pick(5)) {
      case 0:
        return NumberToText(Pick(24) - 4, NumberKind::kInteger);  // many ties, zeros, negatives
      case 1:
        return NumberToText(1.6777e7 + Pick(2000), NumberKind::kSingle);  // 7 digits, exponent
      case 2:
        return NumberToText(std::uniform_real_distribution<double>(-1e3, 1e17)(random_),
                            NumberKind::kDouble);
      case 3:
        return NumberToText(Pick(1000) / 8.0, NumberKind::kSingle);
      default:
        return kOddTexts[static_cast<std::size_t>(Pick(static_cast<int>(kOddTexts.size())))];
    }
  }

  // Distinct texts per candidate, so an entry placed wrongly or torn apart shows.
  std::string Name() const {
    std::string name = "User " + std::to_string(serial_);
    name.resize(25, ' ');
    return name;
  }
  std::string Time() const { return Two(serial_ / 60 % 24) + ":" + Two(serial_ % 60); }
  std::string Date() const { return Two(serial_ % 100) + Two(serial_ / 100 % 12 + 1) + "15"; }

 private:
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  static std::string Two(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

  std::mt19937 random_;
  int serial_ = 0;
};

// The console line that "Comparing : n" is written on, rewritten in place.
class ComparingLine {
 public:
  void Show(int position) {
    const std::string text = "Comparing : " + PlainNumber(position, NumberKind::kSingle);
    if (line_.size() < text.size()) {
      line_.resize(text.size(), ' ');
    }
    line_.replace(0, text.size(), text);
  }
  const std::string& text() const { return line_; }

 private:
  std::string line_;
};

::testing::AssertionResult SameSlots(const RankTable& real,
                                     const testing::LiteralRankTable& literal) {
  const std::vector<RankSlot>& expected = literal.slots();
  if (real.slotCount() != static_cast<int>(expected.size())) {
    return ::testing::AssertionFailure()
           << real.slotCount() << " slots instead of " << expected.size();
  }
  const int insertionSlot = real.slotCount() - 3;
  for (int i = 0; i < real.slotCount(); ++i) {
    if (i == insertionSlot) {
      continue;
    }
    const RankSlot& a = real.slot(i);
    const RankSlot& b = expected[static_cast<std::size_t>(i)];
    if (a.valueText != b.valueText || a.nameText != b.nameText || a.timeText != b.timeText ||
        a.dateText != b.dateText) {
      return ::testing::AssertionFailure()
             << "slot " << i << " holds [" << a.valueText << "|" << a.nameText << "|" << a.timeText
             << "|" << a.dateText << "] instead of [" << b.valueText << "|" << b.nameText << "|"
             << b.timeText << "|" << b.dateText << "]";
    }
  }
  return ::testing::AssertionSuccess();
}

// The record steps decide from the value whether a candidate can leave the
// insertion slot before they copy anything, so what stays there differs from the
// literal table's: only the places, which the bulletins print, are compared.
::testing::AssertionResult SamePlaces(const RankTable& real,
                                      const testing::LiteralRankTable& literal) {
  const std::vector<RankSlot>& expected = literal.slots();
  for (int i = 0; i < real.places(); ++i) {
    const RankSlot& a = real.slot(i);
    const RankSlot& b = expected[static_cast<std::size_t>(i)];
    if (a.valueText != b.valueText || a.nameText != b.nameText || a.timeText != b.timeText ||
        a.dateText != b.dateText) {
      return ::testing::AssertionFailure()
             << "place " << i + 1 << " holds [" << a.valueText << "|" << a.nameText << "|"
             << a.timeText << "|" << a.dateText << "] instead of [" << b.valueText << "|"
             << b.nameText << "|" << b.timeText << "|" << b.dateText << "]";
    }
  }
  return ::testing::AssertionSuccess();
}

void FeedBoth(double topCount, unsigned seed, Order order, int insertions, int readEvery) {
  RankTable real(topCount);
  testing::LiteralRankTable literal(topCount);
  CandidateSource source(seed);
  ComparingLine realLine;
  ComparingLine literalLine;
  for (int n = 0; n < insertions; ++n) {
    const std::string value = source.Value(order);
    testing::InsertText(real, value, source.Name(), source.Time(), source.Date());
    literal.InsertCandidate(value, source.Name(), source.Time(), source.Date(),
                            [&](int position) { literalLine.Show(position); });
    realLine.Show(real.places());
    // Read now and then, so that batches of every size are merged.
    if (n % readEvery == 0) {
      ASSERT_TRUE(SameSlots(real, literal)) << "after insertion " << n << " of [" << value << "]";
    }
    ASSERT_EQ(realLine.text(), literalLine.text()) << "insertion " << n;
  }
}

const double kTopCounts[] = {1, 2, 10, 12.5, 50, 0.5, 0.7, 10.5, 11.5, 10.7};

// How many candidates a table's batch holds before it is cut down or merged.
constexpr int kBatchRoom = 1024;

TEST(RankTableDifferentialTest, MixedValuesLeaveTheSameSlotsAsTheBubblePasses) {
  for (double topCount : kTopCounts) {
    for (unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(::testing::Message() << "top count " << topCount << ", seed " << seed);
      FeedBoth(topCount, seed, Order::kMixed, 1500, seed == 1 ? 1 : seed == 2 ? 58 : 600);
      if (HasFatalFailure()) {
        return;
      }
    }
  }
}

TEST(RankTableDifferentialTest, RisingAndFallingRunsLeaveTheSameSlotsAsTheBubblePasses) {
  for (double topCount : kTopCounts) {
    for (Order order : {Order::kAscending, Order::kDescending}) {
      SCOPED_TRACE(::testing::Message()
                   << "top count " << topCount << ", order " << static_cast<int>(order));
      FeedBoth(topCount, 7, order, 300, 1);
      FeedBoth(topCount, 7, order, 1000, 97);
      // Read rarely enough that the batch fills and merges by itself.
      FeedBoth(topCount, 7, order, 2000, 701);
      if (HasFatalFailure()) {
        return;
      }
    }
  }
}

// Candidates given as a value and its kind, as the record steps give them: whole
// numbers that skip the text, and singles, fractions and huge doubles whose text
// shows fewer digits than the value has, so the table must compare what the text
// reads back as.
class ValueSource {
 public:
  explicit ValueSource(unsigned seed) : random_(seed) {}

  std::pair<double, NumberKind> Next() {
    switch (Pick(7)) {
      case 0:
        return {Pick(24) - 4.0, NumberKind::kInteger};
      case 1:
        return {1.6777e7 + Pick(2000), NumberKind::kSingle};  // equal once in text
      case 2:
        return {9999990.0 + Pick(20), NumberKind::kSingle};  // both sides of 10^7
      case 3:
        return {Real(-1e3, 1e17), NumberKind::kDouble};
      case 4:
        return {1e16 + (Pick(9) - 4) * 2.0, NumberKind::kDouble};
      case 5:
        return {Pick(1000) / 8.0 - 20, NumberKind::kSingle};
      default:
        return {Pick(2) == 0 ? -0.0 : std::floor(Real(0, 4e9)), NumberKind::kDouble};
    }
  }

 private:
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  double Real(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }

  std::mt19937 random_;
};

// Inserted by value (and now and then by text), a table must hold what the
// literal table holds when given the value's number text, whether its slots are read after every
// insertion (each text made at once) or only now and then (texts left pending while their entries
// move and are overwritten).
TEST(RankTableDifferentialTest, ValueInsertionsLeaveTheSameSlotsAsTheirTexts) {
  for (double topCount : kTopCounts) {
    for (const int readEvery : {1, 37}) {
      SCOPED_TRACE(::testing::Message()
                   << "top count " << topCount << ", read every " << readEvery);
      RankTable real(topCount);
      testing::LiteralRankTable literal(topCount);
      ValueSource values(static_cast<unsigned>(topCount * 10) + static_cast<unsigned>(readEvery));
      CandidateSource names(3);
      for (int n = 0; n < 1500; ++n) {
        const auto [value, kind] = values.Next();
        names.Value(Order::kMixed);  // moves the names and times on
        if (n % 5 == 4) {            // a text now and then, over entries that held pending values
          testing::InsertText(real, NumberToText(value, kind), names.Name(), names.Time(),
                              names.Date());
        } else {
          real.InsertCandidate(value, kind, names.Name(), names.Time(), names.Date());
        }
        literal.InsertCandidate(NumberToText(value, kind), names.Name(), names.Time(), names.Date(),
                                [](int) {});
        if (n % readEvery == 0) {
          ASSERT_TRUE(SamePlaces(real, literal)) << "after insertion " << n << " of " << value;
        }
      }
      ASSERT_TRUE(SamePlaces(real, literal));
    }
  }
}

// A table turns most candidates away from their value alone, before it works
// out what their text reads back as. Values that lie just below the last place
// but whose text reads above it (a single rounded to 7 digits, a double to 16,
// a subnormal rounded to its unit), values that read as equal, and values on
// both sides of every bar must be placed as their texts are.
TEST(RankTableDifferentialTest, ValuesCloseToTheLastPlaceAreTakenAsTheirTextsReadBack) {
  const double pivots[] = {16777216, 16777219, 1e7,   9999999.5, 1e16, 9007199254740993.0,
                           0.1,      2.5e-45,  3e-44, 1e-310,    3e38, 1e300};
  // Spreads of 2e-6 cross the digits a single's text keeps, spreads of 2e-15
  // the ones a double's keeps, spreads of 40% the units of a subnormal single.
  // Spread evenly, values seldom repeat, so that the last place is often just
  // above or below a candidate.
  const auto near = [](double pivot, int way, double spread) {
    return pivot * (1 + spread * (way == 0 ? 2e-6 : way == 1 ? 2e-15 : 0.4));
  };
  for (double pivot : pivots) {
    for (int way = 0; way < 3; ++way) {
      for (double topCount : {1.0, 3.0, 10.5}) {
        SCOPED_TRACE(::testing::Message() << "values about " << pivot << ", steps " << way
                                          << ", top count " << topCount);
        RankTable real(topCount);
        testing::LiteralRankTable literal(topCount);
        std::mt19937 random(static_cast<unsigned>(topCount * 4));
        const auto pick = [&](int count) {
          return std::uniform_int_distribution<int>(0, count - 1)(random);
        };
        for (int n = 0; n < 400; ++n) {
          double value = near(pivot, way, std::uniform_real_distribution<double>(-1, 1)(random));
          if (pick(8) == 0) {
            value = pick(3) - 1;
          }
          const NumberKind kind =
              pick(2) == 0 && value < 3e38 ? NumberKind::kSingle : NumberKind::kDouble;
          const std::string name = "Edge " + std::to_string(n);
          real.InsertCandidate(value, kind, name);
          literal.InsertCandidate(NumberToText(value, kind), name, "", "", [](int) {});
          if (n % 7 == 0) {
            ASSERT_TRUE(SamePlaces(real, literal)) << "after insertion " << n << " of " << value;
          }
        }
        ASSERT_TRUE(SamePlaces(real, literal));
      }
    }
  }
}

TEST(RankTableDifferentialTest, ValueTheKindCannotHoldFailsAndLeavesTheTableAsItWas) {
  RankTable table(3);
  table.InsertCandidate(12, NumberKind::kInteger, std::string_view("Kept"));
  for (const auto& [value, kind] :
       {std::pair{1e39, NumberKind::kSingle}, std::pair{4294967296.0, NumberKind::kInteger},
        std::pair{std::nan(""), NumberKind::kDouble}}) {
    EXPECT_THROW(table.InsertCandidate(value, kind, std::string_view("Bad")), RunFailure) << value;
    EXPECT_EQ(table.slot(0).valueText, " 12");
    EXPECT_EQ(table.slot(0).nameText, "Kept");
    EXPECT_EQ(table.slot(3).nameText, "");
  }
}

// Below a last place too high for the value to reach, or in a table of no
// places, a value its kind cannot hold still fails rather than being turned
// away unread.
TEST(RankTableDifferentialTest, ValueTheKindCannotHoldFailsWhateverTheLastPlace) {
  RankTable high(1);
  high.InsertCandidate(1e300, NumberKind::kDouble, std::string_view("High"));
  RankTable none(0.3);
  for (RankTable* table : {&high, &none}) {
    for (const auto& [value, kind] :
         {std::pair{1e39, NumberKind::kSingle}, std::pair{4294967296.0, NumberKind::kInteger},
          std::pair{2147483647.5, NumberKind::kInteger},
          std::pair{std::numeric_limits<double>::infinity(), NumberKind::kDouble},
          std::pair{std::nan(""), NumberKind::kSingle}}) {
      EXPECT_THROW(table->InsertCandidate(value, kind, std::string_view("Bad")), RunFailure)
          << value << " in a table of " << table->places() << " places";
    }
  }
  EXPECT_EQ(high.slot(0).nameText, "High");
}

// Byte totals and message counts around the edges of exact text: whole numbers
// below and above 10^16 and 2^53, fractions, negatives, zero of both signs.
class RecordSource {
 public:
  explicit RecordSource(unsigned seed) : random_(seed) {}

  UserRecord User() {
    UserRecord record;
    FillName(record.name);
    record.lastTimeOn = {'1', '2', ':', char('0' + Pick(6)), char('0' + Pick(10))};
    record.lastDateOn = {'9', '6', '1', '1', char('0' + Pick(3)), char('0' + Pick(10))};
    record.securityLevel = static_cast<std::uint8_t>(Pick(256));
    record.timesOn = Counter();
    record.uploads = Counter();
    record.downloads = Counter();
    record.uploadBytes = Bytes();
    record.downloadBytes = Bytes();
    if (stretch_ == Stretch::kRising) {
      // Every table but the uploads one rises, in runs of equal values, above
      // any value of a low stretch.
      const int step = ++risingStep_ / run_ + 100;
      record.timesOn = static_cast<std::uint16_t>(std::min(step, 65535));
      record.downloads = record.timesOn;
      record.uploadBytes = step * 1000.5;
      record.downloadBytes = step * 7.0;
    } else if (stretch_ == Stretch::kLow) {
      record.timesOn = static_cast<std::uint16_t>(Pick(100));
      record.downloads = record.timesOn;
      record.uploadBytes = Pick(100);
      record.downloadBytes = Pick(3) - 1;
    }
    return record;
  }

  InfoUserRecord Info() {
    InfoUserRecord record;
    FillName(record.name);
    record.messagesRead = Messages();
    record.messagesLeft = Messages();
    if (stretch_ == Stretch::kRising) {
      record.messagesRead = static_cast<float>(++risingStep_ / (run_ + 1) + 100);
    } else if (stretch_ == Stretch::kLow) {
      record.messagesRead = static_cast<float>(Pick(100));
    }
    return record;
  }

  // The statistics of the records from now on: as above, or in all tables but
  // two (uploads, messages left) rising from one rising stretch to the next in
  // runs of about `run` equal values, or low, below any rising value.
  enum class Stretch { kRandom, kRising, kLow };
  void Give(Stretch stretch, int run = 3) {
    stretch_ = stretch;
    run_ = run;
  }

 private:
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  double Real(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }

  // Names as the files store them, in capitals, now and then of several words
  // or in small letters: the tables must show each in display form.
  void FillName(std::array<char, 25>& name) {
    const char* const forms[] = {"CALLER ", "MARY ANN VAN ", "o'brien ", "J\x81RGEN "};
    const std::string text = forms[Pick(4)] + std::to_string(++serial_);
    name.fill(' ');
    std::copy_n(text.begin(), std::min(text.size(), name.size()), name.begin());
  }

  std::uint16_t Counter() {
    return static_cast<std::uint16_t>(Pick(2) == 0 ? Pick(20) : 65535 - Pick(40000));
  }

  double Bytes() {
    switch (Pick(8)) {
      case 0:
        return std::floor(Real(0, 4e9));
      case 1:
        return 1e16 + (Pick(5) - 2) * 2.0;
      case 2:
        return 9007199254740992.0 + (Pick(5) - 2);
      case 3:
        return Real(0, 1e6);
      case 4:
        return -std::floor(Real(0, 1e6));
      case 5:
        return Pick(2) == 0 ? 0.0 : -0.0;
      case 6:
        return Real(1e15, 1e21);
      default:
        return 9999999999999990.0 + Pick(12);
    }
  }

  double Messages() {
    switch (Pick(4)) {
      case 0:
        return Pick(40);
      case 1:
        return ToSingle(9999990 + Pick(20));
      case 2:
        return ToSingle(16777210 + Pick(20));
      default:
        return ToSingle(Real(-5, 1e8));
    }
  }

  std::mt19937 random_;
  int serial_ = 0;
  Stretch stretch_ = Stretch::kRandom;
  int run_ = 3;
  int risingStep_ = 0;
};

constexpr RankCategory kCategories[] = {RankCategory::kMessagesRead,  RankCategory::kMessagesLeft,
                                        RankCategory::kUploadBytes,   RankCategory::kUploadCount,
                                        RankCategory::kDownloadBytes, RankCategory::kDownloadCount,
                                        RankCategory::kTimesOn};

TEST(RankRecordDifferentialTest, RecordStepsLeaveTheSameTablesAsReadingEveryText) {
  for (const double slToExc : {0.0, 100.0, 10.5}) {
    SCOPED_TRACE(::testing::Message() << "SLtoEXC " << slToExc);
    RankTables real(10);
    testing::LiteralRankTables literal(10);
    RecordSource source(static_cast<unsigned>(slToExc * 2 + 5));
    // Each pass's "Comparing" line, as the literal steps leave it after every
    // comparison and the record steps after each record.
    ComparingLine realLine;
    ComparingLine literalLine;
    const testing::ComparingCallback showLiteral = [&](int position) {
      literalLine.Show(position);
    };
    for (int n = 0; n < 3000; ++n) {
      if (n % 3 == 0) {
        const InfoUserRecord info = source.Info();
        RankInfoRecord(real, info);
        realLine.Show(real.places());
        testing::LiteralRankInfoRecord(literal, info, showLiteral);
      }
      const UserRecord user = source.User();
      RankUsersRecord(real, user, slToExc);
      realLine.Show(real.places());
      testing::LiteralRankUsersRecord(literal, user, slToExc, showLiteral);
      for (RankCategory category : kCategories) {
        ASSERT_TRUE(SamePlaces(real[category], literal[category]))
            << "table " << static_cast<int>(category) << " after record " << n;
      }
      ASSERT_EQ(realLine.text(), literalLine.text()) << "after record " << n;
    }
  }
}

// The tables of a run keep their candidates' texts in one ring, which has every
// table merge before it starts again. Read seldom, over rising runs (every
// record defers a candidate in most tables, ties among them) and random stretches
// (few do, in some tables only), the ring starts again many times between
// reads, with batches of every size waiting in the tables.
TEST(RankRecordDifferentialTest, TablesReadSeldomKeepTheirPlacesAcrossTheSharedRing) {
  for (const int readEvery : {50, 301, 1000, 100000}) {
    for (const double topCount : {10.0, 50.0, 2.5}) {
      SCOPED_TRACE(::testing::Message()
                   << "read every " << readEvery << ", top count " << topCount);
      // A ring of 700 records' texts starts again every few hundred records.
      RankTables real(topCount, 700);
      testing::LiteralRankTables literal(topCount);
      RecordSource source(static_cast<unsigned>(readEvery + topCount));
      for (int n = 0; n < 6000; ++n) {
        // Rising stretches of many lengths, now and then with runs of equal
        // values longer than a table's batch, each followed by a low one.
        const int round = n / 1000;
        using Stretch = RecordSource::Stretch;
        source.Give(n < 300                       ? Stretch::kRandom
                    : n % 1000 < 300 + 97 * round ? Stretch::kRising
                                                  : Stretch::kLow,
                    round % 3 == 2 ? 700 : 3);
        const InfoUserRecord info = source.Info();
        RankInfoRecord(real, info);
        testing::LiteralRankInfoRecord(literal, info, [](int) {});
        const UserRecord user = source.User();
        RankUsersRecord(real, user, 10.5);
        testing::LiteralRankUsersRecord(literal, user, 10.5, [](int) {});
        if (n % readEvery == readEvery - 1) {
          for (RankCategory category : kCategories) {
            ASSERT_TRUE(SamePlaces(real[category], literal[category]))
                << "table " << static_cast<int>(category) << " after record " << n;
          }
        }
      }
      for (RankCategory category : kCategories) {
        ASSERT_TRUE(SamePlaces(real[category], literal[category]))
            << "table " << static_cast<int>(category) << " at the end";
      }
    }
  }
}

// A table keeps a rising batch short by dropping those that can no longer
// rise whenever the batch fills its room: rising runs that end on every count
// of candidates around that room (none, some or many after the cut), with runs
// of equal values that the cut falls into, must leave the places the literal
// table has, whether a low candidate or nothing follows.
TEST(RankTableDifferentialTest, RisingRunsEndingNearTheirCutKeepWhatCanStillRise) {
  for (const double topCount : {1.0, 10.0, 50.0, 2.5}) {
    // A batch is cut when it fills its 1024 places: runs that end just before
    // the first cut, on it, and as the candidates after it fill some or all
    // the places or go past them.
    const int places = static_cast<int>(topCount);
    const int cut = kBatchRoom;
    for (const int run : {1, 3, 300}) {
      for (const int length :
           {cut - 2, cut - 1, cut, cut + 1, cut + 2, cut + places / 2, cut + places - 1,
            cut + places, cut + places + 1, cut + places + 2}) {
        SCOPED_TRACE(::testing::Message() << "top count " << topCount << ", runs of " << run << ", "
                                          << length << " rising");
        RankTable real(topCount);
        testing::LiteralRankTable literal(topCount);
        int serial = 0;
        const auto insert = [&](double value) {
          const std::string name = "User " + std::to_string(++serial);
          real.InsertCandidate(value, NumberKind::kInteger, name);
          literal.InsertCandidate(NumberToText(value, NumberKind::kInteger), name, "", "",
                                  [](int) {});
        };
        for (int i = 0; i < length; ++i) {
          insert(1 + i / run);
        }
        if (length % 2 == 0) {
          insert(0.5);
        }
        ASSERT_TRUE(SamePlaces(real, literal));
        // A second rising run on top, read at its end only.
        for (int i = 0; i < length; ++i) {
          insert(1 + (length + i) / run);
        }
        ASSERT_TRUE(SamePlaces(real, literal));
      }
    }
  }
}

// Singles and doubles are deferred on their value and read back only when
// their batch is cut or merged. Rising values that read back as equal in runs
// (a single keeps 7 digits, a double 16), crossing the batch's cut at every
// length about it, must leave the places their texts give: the run the cut
// falls into, the last place a cut raises the bar to, and the candidates that
// follow (equal to a place, just above it, just below, low), whether read at
// once or after more rising runs. So must batches in which the kinds, or the
// texts given, alternate, where a rising value no longer means a rising text.
TEST(RankTableDifferentialTest, RisingValuesReadBackAtTheCutAsTheirTexts) {
  struct Rising {
    NumberKind kind;
    double base;
    double step;  // many steps read back as the same text
  };
  const Rising risings[] = {{NumberKind::kSingle, 1e6, 0.03},
                            {NumberKind::kSingle, 0.5, 1e-9},
                            {NumberKind::kDouble, 1e15, 0.03},
                            {NumberKind::kDouble, 4096, 1e-13},
                            {NumberKind::kInteger, 7, 0.2}};
  // The literal table is slow: each kind and mix gets one of the top counts.
  const double topCounts[] = {1.0, 10.0, 50.0, 2.5, 12.5};
  int round = 0;
  for (const Rising& rising : risings) {
    for (const int mix : {0, 1, 2}) {  // one kind; kinds alternating; texts now and then
      const double topCount = topCounts[round++ % 5];
      const int places = static_cast<int>(topCount);
      for (const int length : {kBatchRoom - 1, kBatchRoom + places, 2 * kBatchRoom + places + 1}) {
        SCOPED_TRACE(::testing::Message()
                     << "top count " << topCount << ", kind " << static_cast<int>(rising.kind)
                     << " from " << rising.base << ", " << length << " rising, mix " << mix);
        RankTable real(topCount);
        testing::LiteralRankTable literal(topCount);
        int serial = 0;
        const auto insert = [&](double value, NumberKind kind, bool asText) {
          const std::string name = "User " + std::to_string(++serial);
          const std::string text = NumberToText(value, kind);
          if (asText) {
            testing::InsertText(real, text, name);
          } else {
            real.InsertCandidate(value, kind, name);
          }
          literal.InsertCandidate(text, name, "", "", [](int) {});
        };
        const auto risingAt = [&](int i) {
          const double value = rising.base + i * rising.step;
          NumberKind kind = rising.kind;
          if (mix == 1 && i % 2 == 1 && kind != NumberKind::kInteger) {
            kind = kind == NumberKind::kSingle ? NumberKind::kDouble : NumberKind::kSingle;
          }
          insert(value, kind, mix == 2 && i % 97 == 0);
        };
        for (int i = 0; i < length; ++i) {
          risingAt(i);
        }
        ASSERT_TRUE(SamePlaces(real, literal));
        // Around the last place: equal to it, a little above and below.
        const double last =
            TextToNumber(literal.slots()[static_cast<std::size_t>(places - 1)].valueText);
        for (const double value : {last, last * (1 + 1e-7), last * (1 - 1e-7), last * 0.5}) {
          insert(value, rising.kind, false);
        }
        ASSERT_TRUE(SamePlaces(real, literal));
        // A second rising run on top, read at its end only.
        for (int i = length; i < 2 * length; ++i) {
          risingAt(i);
        }
        ASSERT_TRUE(SamePlaces(real, literal));
      }
    }
  }
}

// A text wider than a record's field is refused before anything changes.
TEST(RankTableDifferentialTest, TextWiderThanItsFieldIsAnInternalErrorAndChangesNothing) {
  RankTable table(3);
  table.InsertCandidate(12, NumberKind::kInteger, std::string_view("Kept"));
  const std::string wide(26, 'W');
  try {
    table.InsertCandidate(99, NumberKind::kInteger, std::string_view(wide));
    FAIL() << "a 26-byte name went in";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), kInternalError);
  }
  EXPECT_THROW(table.InsertCandidate(99, NumberKind::kInteger, std::string_view("Al"),
                                     std::string_view("12:345"), std::string_view("961130")),
               RunFailure);
  EXPECT_THROW(testing::InsertText(table, std::string(24, '9'), "Al"), RunFailure);
  EXPECT_EQ(table.slot(0).nameText, "Kept");
  EXPECT_EQ(table.slot(1).valueText, "");
}

}  // namespace
}  // namespace podium
