/*
 * Judges a typed reply by its first non-blank byte: an unquoted reply is searched for a comma, a
 * quoted one for anything but blanks after its closing quotation mark.
 */
#include "config/reply_items.h"

namespace podium {

bool HoldsMoreThanOneItem(std::string_view reply) {
  const auto first = reply.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return false;
  }
  if (reply[first] != '"') {
    return reply.find(',', first) != std::string_view::npos;
  }
  const auto closing = reply.find('"', first + 1);
  if (closing == std::string_view::npos) {
    return false;
  }
  return reply.find_first_not_of(' ', closing + 1) != std::string_view::npos;
}

}  // namespace podium
