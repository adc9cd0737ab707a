#pragma once

#include <string_view>

namespace podium {

// What the plain-text output (shared by both builds), the speakers and the
// renderers need of the system they run on. The POSIX build defines them in
// posix/write.cpp and posix/signals.cpp, the Windows build in
// windows/console_output.cpp.

// Writes all of `bytes` to `fd`, through interrupted and partial writes and a
// descriptor left non-blocking by someone else. False when the descriptor refuses
// them (closed pipe, hung-up terminal, full disk): the caller decides what a lost
// console means, since a view of the run must not end the run.
bool WriteAll(int fd, std::string_view bytes);

// True once for each burst of resizes of the console since the last call.
bool TakeResize();

}  // namespace podium
