#include "bulletin/web_tables.h"

#include <array>
#include <charconv>

#include "bulletin/web_text.h"
#include "numbers/number_text.h"
#include "numbers/picture_format.h"

namespace podium {

namespace {

struct TableShape {
  RankCategory category;
  std::string_view statistic;
  std::string_view caption;
  std::string_view heading;
  std::string_view picture;  // as the bulletin prints the table's numbers
};

// In the order of the bulletins: each two-column table's left half, then its
// right half, then the callers.
constexpr std::string_view kWide = "###,###,###,###";
constexpr std::string_view kNarrow = "###,###";
constexpr std::array<TableShape, 7> kShapes{{
    {RankCategory::kMessagesRead, "messages-read", "Messages read", "Messages", kWide},
    {RankCategory::kMessagesLeft, "messages-left", "Messages left", "Messages", kNarrow},
    {RankCategory::kUploadBytes, "upload-bytes", "Bytes uploaded", "Bytes", kWide},
    {RankCategory::kUploadCount, "uploads", "Uploads", "Files", kNarrow},
    {RankCategory::kDownloadBytes, "download-bytes", "Bytes downloaded", "Bytes", kWide},
    {RankCategory::kDownloadCount, "downloads", "Downloads", "Files", kNarrow},
    {RankCategory::kTimesOn, "calls", "Calls", "Calls", kWide},
}};

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string_view Piece(std::string_view text, std::size_t start, std::size_t length) {
  return start < text.size() ? text.substr(start, length) : std::string_view{};
}

// The printed number text read back: its digits, without the thousands
// separators and the overflow mark.
double ReadBack(std::string_view printed) {
  std::string digits;
  for (const char c : printed) {
    if (c != ',' && c != '%') digits += c;
  }
  double value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

WebPlace PlaceOf(int place, const RankSlot& slot, double value, const TableShape& shape) {
  WebPlace out;
  out.place = place;
  std::string_view name = slot.nameText;
  name = name.substr(0, name.find_last_not_of(' ') + 1);
  out.name = Cp437Text(name);
  out.text = std::string(Trimmed(PictureFormat(shape.picture, value, NumberKind::kDouble)));
  out.number = ReadBack(out.text);
  if (shape.category == RankCategory::kTimesOn) {
    out.time = Cp437Text(slot.timeText);
    out.date = Cp437Text(slot.dateText);
    std::string printed(Piece(slot.dateText, 2, 2));
    printed.append("/").append(Piece(slot.dateText, 4, 2));
    printed.append("/").append(Piece(slot.dateText, 0, 2));
    out.datePrinted = Cp437Text(printed);
    out.isoDate = IsoCallDate(slot.dateText);
  }
  return out;
}

WebSection SectionOf(const WebTablesMade& made) {
  WebSection section{SectionKey(made.title), made.title, {}};
  const RankTables& tables = *made.tables;
  for (const TableShape& shape : kShapes) {
    WebTable table{std::string(shape.statistic),
                   std::string(shape.caption),
                   std::string(shape.heading),
                   shape.category == RankCategory::kTimesOn,
                   {}};
    const RankTable& ranked = tables[shape.category];
    for (int slot = 0; slot < tables.places(); ++slot) {
      const RankSlot& held = ranked.slot(slot);
      const double value = TextToNumber(held.valueText);
      if (value > 0) {
        table.places.push_back(PlaceOf(slot + 1, held, value, shape));
      }
    }
    section.tables.push_back(std::move(table));
  }
  return section;
}

std::vector<WebGrowth> GrowthOf(const ActivityNights& nights) {
  std::vector<WebGrowth> growth;
  if (nights.size() < 2) {
    return growth;
  }
  const std::int64_t end = DayNumber(nights.back().date);
  for (std::size_t i = 1; i < nights.size(); ++i) {
    const ActivityNight& before = nights[i - 1];
    const ActivityNight& night = nights[i];
    if (DayNumber(night.date) <= end - kChartDays) {
      continue;
    }
    WebGrowth g;
    g.date = night.date;
    g.days = static_cast<long>(DayNumber(night.date) - DayNumber(before.date));
    const bool usersKept = night.usersRecords >= before.usersRecords;
    const bool infoKept = night.infoRecords >= before.infoRecords;
    auto grew = [](bool kept, auto now, auto then) -> std::optional<std::int64_t> {
      if (!kept || now < then) {
        return std::nullopt;
      }
      return static_cast<std::int64_t>(now - then);
    };
    g.counts[0] = grew(usersKept, night.calls, before.calls);
    g.counts[1] = grew(infoKept, night.messagesLeft, before.messagesLeft);
    g.counts[2] = grew(usersKept, night.uploads, before.uploads);
    g.counts[3] = grew(usersKept, night.downloads, before.downloads);
    growth.push_back(g);
  }
  return growth;
}

}  // namespace

std::optional<std::string> IsoCallDate(std::string_view yymmdd) {
  if (yymmdd.size() != 6) {
    return std::nullopt;
  }
  for (const char c : yymmdd) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const int yy = (yymmdd[0] - '0') * 10 + (yymmdd[1] - '0');
  const int month = (yymmdd[2] - '0') * 10 + (yymmdd[3] - '0');
  const int day = (yymmdd[4] - '0') * 10 + (yymmdd[5] - '0');
  const int year = yy >= 80 ? 1900 + yy : 2000 + yy;
  const CalendarDate date{year, month, day};
  if (!IsValidDate(date)) {
    return std::nullopt;
  }
  return IsoDate(date);
}

std::string SectionKey(std::string_view title) {
  std::string key;
  for (const char c : title) {
    if (c >= 'A' && c <= 'Z') {
      key += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      key += c;
    } else if (!key.empty() && key.back() != '-') {
      key += '-';
    }
  }
  while (!key.empty() && key.back() == '-') key.pop_back();
  return key;
}

WebTops CollectWebTops(const Settings& settings, const CalendarDate& date, const TimeOfDay& time,
                       std::span<const WebTablesMade> made, const ActivityNights& nights) {
  WebTops tops;
  std::string_view name = settings.bbsName;
  name = name.substr(0, name.find_last_not_of(' ') + 1);
  tops.bbsName = Cp437Text(name);
  tops.date = date;
  tops.time = time;
  tops.top = made.empty() ? 0 : made.front().tables->places();
  for (const WebTablesMade& set : made) {
    tops.sections.push_back(SectionOf(set));
  }
  for (const ActivityNight& night : nights) {
    if (DayNumber(night.date) == DayNumber(date)) {
      tops.tonight = night;
    }
  }
  tops.chartEnd = nights.empty() ? date : nights.back().date;
  tops.growth = GrowthOf(nights);
  return tops;
}

}  // namespace podium
