// A table given only the candidates its bar lets through must print the same
// places as one given every candidate: equal values (the earlier stays above),
// values that read alike as number text, fractional top counts, and long runs
// where the bar rises as the places fill.

#include "run/place_bar.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace podium
