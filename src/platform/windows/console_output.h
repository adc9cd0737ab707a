#pragma once

#include <windows.h>

namespace podium {

// Whether `handle` is a console (not a file, a pipe or the NUL device).
bool IsConsole(HANDLE handle);

// Called by the keyboard when the console reports a new size; TakeResize of
// platform/terminal/output.h then answers true once, and the console renderer
// measures the window again.
void MarkConsoleResized();

}  // namespace podium
