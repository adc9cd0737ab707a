#pragma once

#include <string>

#include "bulletin/web_tables.h"

namespace podium {

// The JSON document's format version: a reader that knows this version reads
// every document that gives it.
inline constexpr int kWebJsonFormat = 1;

// The tops as one JSON document (doc/podium-tops.schema.json), UTF-8, LF-ended.
// With tonight's activity totals and the chart's growth.
std::string WebJson(const WebTops& tops);

}  // namespace podium
