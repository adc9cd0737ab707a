#pragma once

#include <string>
#include <string_view>

namespace podium {

// Texts of the BBS files (code page 437 bytes) as UTF-8, every byte its glyph:
// control bytes show as the PC shows them, so none survives as a control
// character in a page or a JSON string. NUL shows as a blank.
std::string Cp437Text(std::string_view bytes);

// UTF-8 text with '&', '<', '>', '"' and '\'' replaced by character
// references, safe in an HTML element's text and in a quoted attribute.
std::string EscapeHtml(std::string_view text);

// Cp437Text, then EscapeHtml.
std::string HtmlFromCp437(std::string_view bytes);

}  // namespace podium
