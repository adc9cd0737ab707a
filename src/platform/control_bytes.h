#pragma once

namespace podium {

// The control bytes by which text files are read and typed lines are edited,
// as ints, the type in which a byte reader and a keyboard give them.
constexpr int kNul = 0;
constexpr int kBackspace = 8;
constexpr int kLineFeed = 10;
constexpr int kCarriageReturn = 13;
// Ends a DOS text file before its physical end.
constexpr int kCtrlZ = 26;
constexpr int kDelete = 127;

}  // namespace podium
