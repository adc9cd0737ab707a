#pragma once

#include <string>

#include "bulletin/web_tables.h"

namespace podium {

// The inline SVG chart of the nights' growth: one panel per charted count, a
// bar per night over the last kChartDays days up to `tops.chartEnd`. A growth
// over several days (nights without a run) is drawn as its average over those
// days, across them, and marked; a night whose growth cannot be told is marked
// at the base line and not drawn. Axes, labels, a title and a description, and
// each bar's figure as its tooltip. LF-ended lines.
std::string ActivityChartSvg(const WebTops& tops);

// The chart's figures as an HTML table, its text alternative.
std::string ActivityChartTable(const WebTops& tops);

}  // namespace podium
