#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "bulletin/activity_chart.h"
#include "bulletin/web_json.h"
#include "bulletin/web_page.h"
#include "bulletin/web_tables.h"

namespace podium {
namespace {

template <std::size_t N>
std::array<char, N> Field(std::string_view text) {
  std::array<char, N> field{};
  field.fill(' ');
  for (std::size_t i = 0; i < text.size() && i < N; ++i) field[i] = text[i];
  return field;
}

// Tables with a hostile name (markup, quotes, code page 437 bytes) first in
// calls and messages, and a caller with a date field that is no date.
struct Fixture {
  Settings settings;
  RankTables tables{3};
  Fixture() {
    settings.bbsName =
        "R&D <BBS> \"\x81"
        "ber\"  ";
    const auto hostile = Field<25>("<B>O'B & \"\x8E\xC9\"");
    const auto plain = Field<25>("ANNA ABEL");
    tables[RankCategory::kMessagesRead].InsertCandidate(1234567, NumberKind::kSingle, hostile);
    tables[RankCategory::kMessagesLeft].InsertCandidate(1234567, NumberKind::kSingle, hostile);
    tables[RankCategory::kMessagesLeft].InsertCandidate(12, NumberKind::kSingle, plain);
    tables[RankCategory::kTimesOn].InsertCandidate(40000, NumberKind::kInteger, hostile,
                                                   Field<5>("23:59"), Field<6>("961130"));
    tables[RankCategory::kTimesOn].InsertCandidate(7, NumberKind::kInteger, plain,
                                                   Field<5>("01:02"), Field<6>("9611<0"));
  }
};

WebTops Tops(const Fixture& f, const ActivityNights& nights = {}) {
  const WebTablesMade made[] = {{"All Time", &f.tables}, {"This Week", &f.tables}};
  return CollectWebTops(f.settings, {2027, 1, 3}, {21, 5, 9, 0}, made, nights);
}

TEST(WebTables, PlacesGiveThePrintedTextsAndWhatTheyStandFor) {
  const Fixture f;
  const WebTops tops = Tops(f);
  ASSERT_EQ(tops.sections.size(), 2u);
  EXPECT_EQ(tops.sections[1].key, "this-week");
  EXPECT_EQ(tops.bbsName,
            "R&D <BBS> \"\xC3\xBC"
            "ber\"");
  const std::vector<WebTable>& t = tops.sections[0].tables;
  ASSERT_EQ(t.size(), 7u);
  ASSERT_EQ(t[0].places.size(), 1u);
  EXPECT_EQ(t[0].places[0].text, "1,234,567");
  EXPECT_EQ(t[0].places[0].number, 1234567);
  // In the display form the tables give names.
  EXPECT_EQ(t[0].places[0].name, "<b>o'b & \"\xC3\x84\xE2\x95\x94\"");
  // The narrow column of the bulletin prints a value too wide for it in the
  // overflow form: the text as printed, the number it stands for.
  ASSERT_EQ(t[1].places.size(), 2u);
  EXPECT_EQ(t[1].places[0].text, "%1,234,567");
  EXPECT_EQ(t[1].places[0].number, 1234567);
  EXPECT_EQ(t[1].places[1].text, "12");
  EXPECT_TRUE(t[2].places.empty());
  const WebTable& calls = t[6];
  ASSERT_EQ(calls.places.size(), 2u);
  EXPECT_EQ(calls.places[0].text, "40,000");
  EXPECT_EQ(calls.places[0].datePrinted, "11/30/96");
  EXPECT_EQ(calls.places[0].isoDate, "1996-11-30");
  EXPECT_EQ(calls.places[1].date, "9611<0");
  EXPECT_FALSE(calls.places[1].isoDate);
}

TEST(WebTables, CallDatesTurnIntoIsoDatesOrNothing) {
  const struct {
    const char* field;
    const char* iso;
  } cases[] = {{"961130", "1996-11-30"}, {"800101", "1980-01-01"},
               {"791231", "2079-12-31"}, {"000229", "2000-02-29"},
               {"010229", nullptr},      {"961301", nullptr},
               {"96113", nullptr},       {"9611300", nullptr},
               {"96 130", nullptr},      {"", nullptr}};
  for (const auto& c : cases) {
    const auto iso = IsoCallDate(c.field);
    EXPECT_EQ(iso.has_value(), c.iso != nullptr) << c.field;
    if (iso && c.iso) {
      EXPECT_EQ(*iso, c.iso);
    }
  }
}

TEST(WebPage, HostileTextsShowNoMarkupAndLinesEndInLf) {
  const Fixture f;
  const std::string page = WebPage(Tops(f));
  EXPECT_EQ(page.find('\r'), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_EQ(page.find("<BBS>"), std::string::npos);
  EXPECT_EQ(page.find("o'b"), std::string::npos);
  EXPECT_NE(page.find("&lt;b&gt;o&#39;b &amp; &quot;\xC3\x84\xE2\x95\x94&quot;"),
            std::string::npos);
  EXPECT_NE(page.find("<title>Top callers of R&amp;D &lt;BBS&gt; &quot;\xC3\xBC"
                      "ber&quot;</title>"),
            std::string::npos);
  EXPECT_NE(page.find("11/&lt;0/96 01:02"), std::string::npos);
  EXPECT_NE(page.find("<time datetime=\"1996-11-30\">11/30/96</time> 23:59"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("http"), std::string::npos);  // nothing to fetch
}

TEST(WebJson, HoldsEveryPlaceWithItsTextsAndNullForNoDate) {
  const Fixture f;
  const nlohmann::json json = nlohmann::json::parse(WebJson(Tops(f)));
  EXPECT_EQ(json["format"], kWebJsonFormat);
  EXPECT_EQ(json["bbsName"],
            "R&D <BBS> \"\xC3\xBC"
            "ber\"");
  EXPECT_EQ(json["processed"], "2027-01-03T21:05:09");
  ASSERT_EQ(json["sections"].size(), 2u);
  const auto& calls = json["sections"][0]["tables"][6];
  EXPECT_EQ(calls["statistic"], "calls");
  EXPECT_EQ(calls["places"][0]["lastCall"]["date"], "1996-11-30");
  EXPECT_EQ(calls["places"][1]["lastCall"]["date"], nullptr);
  EXPECT_EQ(calls["places"][1]["lastCall"]["dateText"], "9611<0");
  EXPECT_EQ(json["sections"][0]["tables"][1]["places"][0]["number"], 1234567);
  EXPECT_EQ(json["sections"][0]["tables"][1]["places"][0]["text"], "%1,234,567");
}

ActivityNight NightOn(std::int64_t day, std::uint64_t calls, std::int64_t left,
                      std::uint64_t users) {
  ActivityNight n;
  n.date = DateOfDayNumber(day);
  n.calls = calls;
  n.messagesLeft = left;
  n.uploads = calls / 2;
  n.downloads = calls / 3;
  n.usersRecords = users;
  n.infoRecords = 10;
  return n;
}

TEST(ActivityChart, GrowthSpansGapsAndMarksDropsAndPacks) {
  const std::int64_t d = DayNumber({2027, 1, 1});
  const ActivityNights nights{
      NightOn(d - 200, 1, 1, 10),  // before the chart: the next night's growth starts there
      NightOn(d - 1, 100, 50, 10), NightOn(d, 110, 60, 10),
      NightOn(d + 3, 140, 55, 10),  // three days; messages left went down
      NightOn(d + 4, 150, 70, 9),   // the users file lost a record: a pack
  };
  const Fixture f;
  const WebTops tops = Tops(f, nights);
  ASSERT_EQ(tops.growth.size(), 4u);
  EXPECT_EQ(tops.growth[0].days, 199);
  EXPECT_EQ(tops.growth[0].counts[0], 99);
  EXPECT_EQ(tops.growth[1].days, 1);
  EXPECT_EQ(tops.growth[1].counts[0], 10);
  EXPECT_EQ(tops.growth[1].counts[1], 10);
  EXPECT_EQ(tops.growth[2].days, 3);
  EXPECT_EQ(tops.growth[2].counts[0], 30);
  EXPECT_FALSE(tops.growth[2].counts[1]);
  EXPECT_FALSE(tops.growth[3].counts[0]);
  EXPECT_FALSE(tops.growth[3].counts[3]);
  EXPECT_EQ(tops.growth[3].counts[1], 15);
  const std::string svg = ActivityChartSvg(tops);
  EXPECT_NE(
      svg.find("<title>" + IsoDate(DateOfDayNumber(d + 3)) + ": Calls 30 over 3 days</title>"),
      std::string::npos);
  EXPECT_NE(svg.find("class=\"bar gap\""), std::string::npos);
  EXPECT_NE(svg.find("Messages left went down"), std::string::npos);
  EXPECT_EQ(svg.find("height=\"-"), std::string::npos);
  const std::string table = ActivityChartTable(tops);
  EXPECT_NE(table.find("<tr><td>" + IsoDate(DateOfDayNumber(d + 3)) +
                       "</td><td>3</td><td>30</td>"
                       "<td class=\"dropped\">went down</td><td>15</td><td>10</td></tr>"),
            std::string::npos);
}

}  // namespace
}  // namespace podium
