#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace podium {

// `path` as it fits in `width` characters of a framed row: unchanged when it
// fits; else its start replaced by "...", keeping the file name and as much of
// the directories before it as fits, from a separator ('/' or '\') on
// (".../main/USERS"); when even "..." and the file name do not fit, the file
// name's start goes too ("...ERS"). A width below 4 gives the last `width`
// characters of the path.
std::string ShortenedPath(std::string_view path, std::size_t width);

}  // namespace podium
