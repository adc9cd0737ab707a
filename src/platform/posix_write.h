#pragma once

#include <string_view>

namespace podium {

// Writes all of `bytes` to `fd`, through interrupted and partial writes and a
// descriptor left non-blocking by someone else. False when the descriptor refuses
// them (closed pipe, hung-up terminal, full disk): the caller decides what a lost
// console means, since a view of the run must not end the run.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace podium
