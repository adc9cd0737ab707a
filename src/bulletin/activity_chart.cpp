#include "bulletin/activity_chart.h"

#include <algorithm>
#include <cstdio>

#include "bulletin/web_text.h"

namespace podium {

namespace {

constexpr int kLeft = 70;  // room for the figures of the y axis
constexpr int kDayWidth = 7;
constexpr int kPlotWidth = kDayWidth * static_cast<int>(kChartDays);
constexpr int kPanelHeight = 80;
constexpr int kPanelGap = 44;
constexpr int kTop = 30;

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

std::string Fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string Title(const CalendarDate& end) {
  return "Activity, the last " + std::to_string(kChartDays) + " days to " + IsoDate(end);
}

std::string GrowthText(const WebGrowth& g, std::size_t series) {
  if (!g.counts[series]) {
    return "went down (a pack or a reset): not counted";
  }
  std::string text = std::to_string(*g.counts[series]);
  if (g.days > 1) {
    text += " over " + std::to_string(g.days) + " days";
  }
  return text;
}

}  // namespace

std::string ActivityChartSvg(const WebTops& tops) {
  const std::int64_t end = DayNumber(tops.chartEnd);
  const std::int64_t first = end - kChartDays + 1;
  const int width = kLeft + kPlotWidth + 20;
  const int height = kTop + 4 * (kPanelHeight + kPanelGap) + 10;
  std::string svg = "<svg role=\"img\" width=\"" + std::to_string(width) + "\" height=\"" +
                    std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                    std::to_string(height) + "\" aria-label=\"" + Title(tops.chartEnd) + "\">\n";
  const CalendarDate start = DateOfDayNumber(first);
  svg += "<title>" + Title(tops.chartEnd) + "</title>\n";
  svg +=
      "<desc>Bars of what calls, messages left, uploads and downloads grew "
      "by each night, from " +
      IsoDate(start) + " to " + IsoDate(tops.chartEnd) +
      ". A growth over several days without a run is drawn, hatched, as its average over "
      "those days; a night whose total went down is marked with a cross. The table after "
      "the chart gives every figure.</desc>\n";
  svg +=
      "<defs><pattern id=\"gap\" width=\"4\" height=\"4\" patternUnits=\"userSpaceOnUse\">"
      "<path d=\"M0,4 L4,0\" stroke=\"#1f5fa8\" stroke-width=\"1.2\"/></pattern></defs>\n";
  for (std::size_t series = 0; series < kGrowthNames.size(); ++series) {
    const int top = kTop + static_cast<int>(series) * (kPanelHeight + kPanelGap);
    const int base = top + kPanelHeight;
    double most = 0;
    for (const WebGrowth& g : tops.growth) {
      if (g.counts[series]) {
        most = std::max(most, static_cast<double>(*g.counts[series]) / static_cast<double>(g.days));
      }
    }
    const double scale = most > 0 ? kPanelHeight / most : 0;
    svg += "<g class=\"panel\">\n<text x=\"" + std::to_string(kLeft) + "\" y=\"" +
           std::to_string(top - 8) + "\" class=\"label\">" + std::string(kGrowthNames[series]) +
           " a night</text>\n";
    // Axes: the y axis with its top figure and 0, the base line with dates.
    svg += "<line class=\"axis\" x1=\"" + std::to_string(kLeft) + "\" y1=\"" + std::to_string(top) +
           "\" x2=\"" + std::to_string(kLeft) + "\" y2=\"" + std::to_string(base) + "\"/>\n";
    svg += "<line class=\"axis\" x1=\"" + std::to_string(kLeft) + "\" y1=\"" +
           std::to_string(base) + "\" x2=\"" + std::to_string(kLeft + kPlotWidth) + "\" y2=\"" +
           std::to_string(base) + "\"/>\n";
    svg += "<text class=\"tick\" x=\"" + std::to_string(kLeft - 4) + "\" y=\"" +
           std::to_string(top + 4) + "\" text-anchor=\"end\">" +
           (most == static_cast<double>(static_cast<std::int64_t>(most)) ? Number(most)
                                                                         : Fixed(most)) +
           "</text>\n";
    svg += "<text class=\"tick\" x=\"" + std::to_string(kLeft - 4) + "\" y=\"" +
           std::to_string(base) + "\" text-anchor=\"end\">0</text>\n";
    svg += "<text class=\"tick\" x=\"" + std::to_string(kLeft) + "\" y=\"" +
           std::to_string(base + 14) + "\">" + IsoDate(start) + "</text>\n";
    svg += "<text class=\"tick\" x=\"" + std::to_string(kLeft + kPlotWidth) + "\" y=\"" +
           std::to_string(base + 14) + "\" text-anchor=\"end\">" + IsoDate(tops.chartEnd) +
           "</text>\n";
    for (const WebGrowth& g : tops.growth) {
      const std::int64_t day = DayNumber(g.date);
      const std::int64_t from = std::max(day - g.days + 1, first);
      const int x = kLeft + static_cast<int>(from - first) * kDayWidth;
      const int w = static_cast<int>(day - from + 1) * kDayWidth - 1;
      const std::string tip = "<title>" + IsoDate(g.date) + ": " +
                              std::string(kGrowthNames[series]) + " " + GrowthText(g, series) +
                              "</title>";
      if (!g.counts[series]) {
        const int cx = kLeft + static_cast<int>(day - first) * kDayWidth + kDayWidth / 2;
        svg += "<g class=\"drop\">" + tip + "<path d=\"M" + std::to_string(cx - 3) + "," +
               std::to_string(base - 9) + " l6,6 m0,-6 l-6,6\"/></g>\n";
        continue;
      }
      const double perDay = static_cast<double>(*g.counts[series]) / static_cast<double>(g.days);
      const double h = perDay * scale;
      svg += std::string("<rect class=\"") + (g.days > 1 ? "bar gap" : "bar") + "\" x=\"" +
             std::to_string(x) + "\" y=\"" + Fixed(base - h) + "\" width=\"" +
             std::to_string(std::max(w, 1)) + "\" height=\"" + Fixed(h) + "\">" + tip + "</rect>\n";
      if (g.days > 1) {
        svg += "<text class=\"mark\" x=\"" + std::to_string(x + w / 2) + "\" y=\"" +
               std::to_string(base + 26) + "\" text-anchor=\"middle\">" + std::to_string(g.days) +
               "d</text>\n";
      }
    }
    svg += "</g>\n";
  }
  svg += "</svg>\n";
  return svg;
}

std::string ActivityChartTable(const WebTops& tops) {
  std::string html =
      "<table class=\"activity\">\n<caption>What the counts grew by, night by night</caption>\n"
      "<thead><tr><th scope=\"col\">Night</th><th scope=\"col\">Days</th>";
  for (std::string_view name : kGrowthNames) {
    html += "<th scope=\"col\">" + std::string(name) + "</th>";
  }
  html += "</tr></thead>\n<tbody>\n";
  if (tops.growth.empty()) {
    html +=
        "<tr><td class=\"empty\" colspan=\"6\">No nights yet: the first night's growth shows "
        "on the next night</td></tr>\n";
  }
  for (const WebGrowth& g : tops.growth) {
    html += "<tr><td>" + IsoDate(g.date) + "</td><td>" + std::to_string(g.days) + "</td>";
    for (std::size_t series = 0; series < g.counts.size(); ++series) {
      html += g.counts[series] ? "<td>" + Number(static_cast<double>(*g.counts[series])) + "</td>"
                               : "<td class=\"dropped\">went down</td>";
    }
    html += "</tr>\n";
  }
  html += "</tbody>\n</table>\n";
  return html;
}

}  // namespace podium
