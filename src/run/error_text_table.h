#pragma once

#include <array>
#include <string_view>

namespace podium {

// The texts the ending shows for a failure code, in the order they are searched.
// Each begins with its two-digit code; the spelling is the program's own and
// SysOps' notes and scripts quote it, so it stays exactly as it is ("l/O" with a
// small L included).
extern const std::array<std::string_view, 43> kErrorTextTable;

// The code an entry carries: its first two characters read as a number.
int ErrorTextCode(std::string_view entry);

}  // namespace podium
