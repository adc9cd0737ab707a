#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/screen.h"

namespace podium {

// Which pass a screen belongs to.
enum class Pass { kInfo, kUsers };

// The screens without per-record progress, drawn at once: the same for the
// console screens and their eager reference.

// The pieces at row, column (1-based), then a line end unless lineEnd is false.
void PrintAt(Screen& screen, int row, int column, std::initializer_list<std::string_view> pieces,
             bool lineEnd = true);
// A double-line frame 79 columns wide from the cursor, with `sideRows` rows inside.
void DrawScreenBox(Screen& screen, int sideRows);
// Colours 3 on 0, cleared screen, a frame over rows 1 to 13.
void DrawStartFrame(Screen& screen);
// Row 11: the users-information path, shortened to its room.
void DrawWorkingLine(Screen& screen, std::string_view infoPath);
// Cleared screen, a frame over rows 1 to 23, the searching text in row 18.
void DrawSearchScreen(Screen& screen);
void DrawPrinting(Screen& screen, int slot);
void DrawElapsedTime(Screen& screen, double seconds);
void DrawAbort(Screen& screen, Pass pass);

}  // namespace podium
