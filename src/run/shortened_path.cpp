#include "run/shortened_path.h"

namespace podium {

namespace {
constexpr std::string_view kEllipsis = "...";
}  // namespace

std::string ShortenedPath(std::string_view path, std::size_t width) {
  if (path.size() <= width) {
    return std::string(path);
  }
  if (width <= kEllipsis.size()) {
    return std::string(path.substr(path.size() - width));
  }
  const std::size_t kept = width - kEllipsis.size();
  std::string_view tail = path.substr(path.size() - kept);
  // Start the tail at a separator when one is inside it, so no directory name
  // shows cut; the file name itself is cut only when it alone is too long.
  const std::size_t separator = tail.find_first_of("/\\");
  const std::size_t lastSeparator = path.find_last_of("/\\");
  const bool fileNameFits =
      lastSeparator == std::string_view::npos || path.size() - lastSeparator <= kept;
  if (separator != std::string_view::npos && fileNameFits) {
    tail = tail.substr(separator);
  }
  return std::string(kEllipsis).append(tail);
}

}  // namespace podium
