#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bulletin_layout.h"

namespace bullview {

// A complete UTF-8 HTML page showing the rows in an 80-column monospace block on
// black, coloured with the PC palette: one span per run of cells of a colour
// other than kDefaultColour, with the classes "f<foreground> b<background>".
// `title` goes, escaped, into the page title.
std::string HtmlPage(const std::vector<Row>& rows, std::string_view title);

}  // namespace bullview
