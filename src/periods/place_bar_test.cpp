// A table given only the candidates its bar lets through must print the same
// places as one given every candidate: equal values (the earlier stays above),
// values that read alike as number text, fractional top counts, and long runs
// where the bar rises as the places fill.

#include "periods/place_bar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "numbers/number_text.h"
#include "ranking/rank_table.h"

namespace podium {
namespace {

struct Case {
  double topCount;
  NumberKind kind;
  int spread;  // candidates' values drawn from 1 to spread, so ties are common
};

class PlaceBarTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlaceBarTest, TableFedThroughTheBarPrintsTheSamePlaces) {
  const Case c = GetParam();
  std::mt19937 random(static_cast<unsigned>(c.topCount * 100 + c.spread));
  RankTable all(c.topCount);
  RankTable barred(c.topCount);
  PlaceBar bar(barred.places());
  int given = 0;
  for (int i = 0; i < 20000; ++i) {
    // Rising on the whole, so the bar keeps moving; a quarter of the values
    // fall on halves, which the single kind keeps and rounds alike far up.
    const double value =
        static_cast<double>(random() % static_cast<unsigned>(c.spread) + 1 + i / 40) +
        (random() % 4 == 0 ? 0.5 : 0.0);
    const std::string name = "user " + std::to_string(i);
    all.InsertCandidate(value, c.kind, std::string_view(name));
    const double read = NumberTextValue(value, c.kind);
    if (bar.Passes(read)) {
      bar.Note(read);
      barred.InsertCandidate(value, c.kind, std::string_view(name));
      ++given;
    }
  }
  // The bar must have kept most candidates away, or it shows nothing.
  EXPECT_LT(given, 10000);
  for (int place = 0; place < all.places(); ++place) {
    EXPECT_EQ(barred.slot(place).valueText, all.slot(place).valueText) << "place " << place;
    EXPECT_EQ(barred.slot(place).nameText, all.slot(place).nameText) << "place " << place;
  }
}

INSTANTIATE_TEST_SUITE_P(
    TopCountsAndKinds, PlaceBarTest,
    ::testing::Values(Case{10, NumberKind::kInteger, 30}, Case{50, NumberKind::kDouble, 500},
                      Case{12.5, NumberKind::kSingle, 20}, Case{11.5, NumberKind::kDouble, 3},
                      Case{1, NumberKind::kInteger, 1000}, Case{1, NumberKind::kSingle, 2}));

TEST(PlaceBarTest, NothingPassesWithoutPlacesNorAtZeroOrBelow) {
  PlaceBar none(0);
  EXPECT_FALSE(none.Passes(1e300));
  PlaceBar two(2);
  EXPECT_FALSE(two.Passes(0));
  EXPECT_FALSE(two.Passes(-5));
  EXPECT_TRUE(two.Passes(1e-300));
  two.Note(7);
  EXPECT_TRUE(two.Passes(1));  // a place is still empty
  two.Note(3);
  EXPECT_FALSE(two.Passes(3));  // equal to the last place: the earlier stays
  EXPECT_TRUE(two.Passes(3.5));
  two.Note(9);
  EXPECT_FALSE(two.Passes(6.5));
  EXPECT_TRUE(two.Passes(7.5));
}

// A figure at or below its quick bar is given to no table, so it must never
// read as more than the bar: for bars over each kind's whole range, those whose
// own number text rounds included, and figures just below, fractional ones too
// where the kind has them (byte totals; message counts are whole).
TEST(QuickBarTest, AFigureAtOrBelowItsQuickBarNeverReadsAboveTheBar) {
  struct Kind {
    NumberKind kind;
    double largestShownWhole;
    bool wholeFigures;
  };
  std::mt19937_64 random(20);
  std::uniform_real_distribution<double> significand(1, 2);
  for (const Kind k : {Kind{NumberKind::kSingle, kLargestWholeSingle, true},
                       Kind{NumberKind::kDouble, kLargestWholeDouble, false}}) {
    std::vector<double> values = {0,
                                  1,
                                  7.5,
                                  9999999,
                                  1e7,
                                  12345678,
                                  16777217,
                                  123456789,
                                  9007199254740993.0,
                                  1e16,
                                  12345678901234567.0,
                                  4.5e15 + 0.5,
                                  1e20};
    for (int i = 0; i < 5000; ++i) {
      values.push_back(std::ldexp(significand(random), static_cast<int>(random() % 70)));
    }
    for (const double value : values) {
      const double bar = NumberTextValue(value, k.kind);  // what a place holds
      const double quick = QuickBar(bar, k.largestShownWhole);
      for (double figure : {quick, quick - 1, quick - 0.5, quick / 3, std::nextafter(quick, 0)}) {
        if (k.wholeFigures) {
          figure = std::floor(figure);
        }
        if (figure < 0) {
          continue;
        }
        const double read = k.kind == NumberKind::kSingle
                                ? NumberTextValue(static_cast<float>(figure), k.kind)
                                : NumberTextValue(figure, k.kind);
        ASSERT_LE(read, bar) << "figure " << figure << ", bar " << bar;
      }
    }
  }
  // A table of no places: no count, single or double up to its largest whole.
  const double none = PlaceBar(0).value();
  EXPECT_EQ(QuickBar(none, kLargestCount), 65535);
  EXPECT_EQ(QuickBar(none, kLargestWholeSingle), 9999999);
}

}  // namespace
}  // namespace podium
