#pragma once

#include <cstddef>
#include <string>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace podium {

// The longest reply a line input takes; further keys are ignored, as the old line
// editor did. It also keeps an edited reply within a few rows of the screen.
constexpr std::size_t kMaxLineInput = 255;

// Reads one line typed at the keyboard, echoing it into the screen from the
// cursor on. The cursor must stand on a cell (the caller has just written a
// prompt that ends before column 80), which is where the first byte goes.
//
// - Bytes 32 to 126 and 128 to 255 (code page 437) are echoed and kept.
// - Backspace (8 or 127) takes back the last byte and blanks its cell; with
//   nothing typed it does nothing.
// - Enter (13 or 10) ends the line and moves the cursor to the next row.
// - The end of input ends the line as Enter does, so a run with no keyboard
//   never waits for ever.
// - Escape, keys that send sequences and other control bytes are ignored.
//
// The screen is presented before every wait for a key, so the terminal shows
// exactly what the SysOp is answering. Returns the line without its Enter.
std::string ReadLineWithEcho(Screen& screen, Keyboard& keyboard);

}  // namespace podium
