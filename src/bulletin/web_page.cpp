#include "bulletin/web_page.h"

#include <cstdio>

#include "bulletin/activity_chart.h"
#include "bulletin/web_text.h"

namespace podium {

namespace {

constexpr std::string_view kStyle =
    "body { font-family: sans-serif; margin: 1em auto; max-width: 60em; padding: 0 1em;"
    " color: #1b1b1b; background: #fdfdfb; }\n"
    "h1 { margin-bottom: 0.2em; }\n"
    "p.processed { margin-top: 0; color: #555; }\n"
    "section.period { margin-top: 2em; }\n"
    "div.tables { display: flex; flex-wrap: wrap; gap: 1.5em; }\n"
    "table { border-collapse: collapse; margin: 0.5em 0; }\n"
    "caption { font-weight: bold; text-align: left; padding-bottom: 0.3em; }\n"
    "th, td { padding: 0.15em 0.6em; border-bottom: 1px solid #ddd; text-align: left; }\n"
    "td.number, th.number { text-align: right; font-variant-numeric: tabular-nums; }\n"
    "td.empty { color: #777; font-style: italic; }\n"
    "td.dropped { color: #a11; }\n"
    "svg { max-width: 100%; height: auto; }\n"
    "svg .axis { stroke: #444; stroke-width: 1; }\n"
    "svg .bar { fill: #1f5fa8; }\n"
    "svg .gap { fill: url(#gap); stroke: #1f5fa8; stroke-width: 1; }\n"
    "svg .drop path { stroke: #c01; stroke-width: 2; }\n"
    "svg text { font-family: sans-serif; font-size: 11px; fill: #333; }\n"
    "svg text.label { font-size: 13px; font-weight: bold; }\n"
    "svg text.mark { fill: #1f5fa8; }\n";

std::string Processed(const WebTops& tops) {
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d", tops.time.hours % 100, tops.time.minutes % 100);
  return std::string(text) + " on " + IsoDate(tops.date);
}

std::string IsoDateTime(const WebTops& tops) {
  char text[16];
  std::snprintf(text, sizeof text, "T%02d:%02d:%02d", tops.time.hours % 100,
                tops.time.minutes % 100, tops.time.seconds % 100);
  return IsoDate(tops.date) + text;
}

void AppendTable(std::string& html, const WebSection& section, const WebTable& table) {
  html += "<table id=\"" + section.key + "-" + table.statistic + "\">\n<caption>" +
          EscapeHtml(table.caption) + ", " + EscapeHtml(section.title) + "</caption>\n";
  html +=
      "<thead><tr><th scope=\"col\" class=\"number\">Place</th><th scope=\"col\">Name</th>"
      "<th scope=\"col\" class=\"number\">" +
      EscapeHtml(table.heading) + "</th>";
  if (table.callers) {
    html += "<th scope=\"col\">Last call</th>";
  }
  html += "</tr></thead>\n<tbody>\n";
  if (table.places.empty()) {
    html += "<tr><td class=\"empty\" colspan=\"" + std::to_string(table.callers ? 4 : 3) +
            "\">No places yet</td></tr>\n";
  }
  for (const WebPlace& place : table.places) {
    html += "<tr><td class=\"number\">" + std::to_string(place.place) + "</td><td>" +
            EscapeHtml(place.name) + "</td><td class=\"number\">" + EscapeHtml(place.text) +
            "</td>";
    if (table.callers) {
      html += "<td>";
      if (place.isoDate) {
        html += "<time datetime=\"" + *place.isoDate + "\">" + EscapeHtml(place.datePrinted) +
                "</time>";
      } else {
        html += EscapeHtml(place.datePrinted);
      }
      html += ' ';
      html += EscapeHtml(place.time) + "</td>";
    }
    html += "</tr>\n";
  }
  html += "</tbody>\n</table>\n";
}

}  // namespace

std::string WebPage(const WebTops& tops) {
  const std::string name = EscapeHtml(tops.bbsName);
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Top callers of " +
      name + "</title>\n<style>\n" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
  html += "<header>\n<h1>Top " + std::to_string(tops.top) + " callers of " + name + "</h1>\n";
  html += "<p class=\"processed\">Last processed at <time datetime=\"" + IsoDateTime(tops) + "\">" +
          Processed(tops) + "</time></p>\n</header>\n<main>\n";
  for (const WebSection& section : tops.sections) {
    html += "<section class=\"period\" id=\"" + section.key + "\">\n<h2>" +
            EscapeHtml(section.title) + "</h2>\n<div class=\"tables\">\n";
    for (const WebTable& table : section.tables) {
      AppendTable(html, section, table);
    }
    html += "</div>\n</section>\n";
  }
  html += "<section class=\"period\" id=\"activity\">\n<h2>Activity</h2>\n<figure>\n" +
          ActivityChartSvg(tops) +
          "<figcaption>Calls, messages left, uploads and downloads "
          "of all users, night by night, the last " +
          std::to_string(kChartDays) +
          " days. Hatched: the growth of several days without a run, as its average. "
          "A cross: the count went down (a pack or a reset).</figcaption>\n</figure>\n" +
          ActivityChartTable(tops) + "</section>\n";
  html += "</main>\n</body>\n</html>\n";
  return html;
}

}  // namespace podium
