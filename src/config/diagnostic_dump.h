#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/settings.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace podium {

// Whether the command line asks for the diagnostic dump: the words after the
// program name, joined by single blanks and cut at the first carriage return or
// NUL, with leading blanks removed and a to z raised, are exactly "DEBUG". So
// "debug" and " debug" select it; "DEBUG " and "debug x" do not.
bool IsDiagnosticRun(const std::vector<std::string>& arguments);

// Whether a reply typed at the dump's "? " prompt holds more than one item, so
// the prompt refuses it with "Redo from start". Items are separated by commas;
// an item whose first non-blank byte is a quotation mark is quoted and runs to
// the next quotation mark, commas included, and only blanks may follow it. A
// quotation mark anywhere else is an ordinary byte. An unclosed quoted item
// runs to the end of the reply.
bool HoldsMoreThanOneItem(std::string_view reply);

// Shows every setting on the cleared screen (22 labelled texts as read, then
// SLtoEXC as a plain single-precision number), asks "? " until the reply is at
// most one item, shows the closing line at row 10 and ends the run by throwing
// EndOfRun(0). Never returns. The colours are left as they are.
[[noreturn]] void DiagnosticDump(Screen& screen, Keyboard& keyboard, const Settings& settings);

}  // namespace podium
