#pragma once

#include <string>

#include "bulletin/web_tables.h"

namespace podium {

// The page of the tops: one self-contained HTML5 document (its style inline,
// no script, nothing fetched), LF-ended, every BBS text escaped, with the
// activity chart and its figures.
std::string WebPage(const WebTops& tops);

}  // namespace podium
