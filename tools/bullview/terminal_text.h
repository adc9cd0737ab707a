#pragma once

#include <string>
#include <vector>

#include "bulletin_layout.h"

namespace bullview {

// The rows as UTF-8 text for a terminal, each ended by "\n".
//
// With `colour`, every change of colour within a row sends an ANSI SGR sequence
// and a row that does not end in kDefaultColour ends with a reset, so no colour
// bleeds into the rest of the terminal line or the shell prompt. kDefaultColour
// itself is sent as a plain reset: it shows in the terminal's own colours.
// Without `colour` the text holds no control sequence at all.
std::string TerminalText(const std::vector<Row>& rows, bool colour);

}  // namespace bullview
