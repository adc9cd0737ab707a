/*
 * Builds the fixed and the varying part of a temporary file's name, and recognises such names
 * again from the part after the prefix. The suffix check is the same for tagged and bare names.
 */
#include "platform/replacement_names.h"

#include <chrono>

namespace podium::replacement_names {

namespace {

constexpr std::size_t kKeptNameLength = 200;
constexpr std::size_t kSuffixLength = 6;

bool IsSuffix(std::string_view text) {
  if (text.size() != kSuffixLength) {
    return false;
  }
  for (char c : text) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string Prefix(std::string_view name) {
  std::string prefix(".");
  prefix.append(name.substr(0, kKeptNameLength)).append(".podium-");
  return prefix;
}

std::string UniqueSuffix(std::uint64_t processId, std::string_view alphabet) {
  // Advances on each call, so two calls that read the same clock value still start from different
  // numbers.
  static std::uint64_t counter = 0;
  std::uint64_t x =
      processId * 0x9E3779B97F4A7C15u ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (++counter * 0xBF58476D1CE4E5B9u);
  std::string suffix(kSuffixLength, 'a');
  for (char& c : suffix) {
    x ^= x >> 31;
    x *= 0x94D049BB133111EBu;
    // Picks by remainder, so `alphabet` must not be empty.
    c = alphabet[(x >> 32) % alphabet.size()];
  }
  return suffix;
}

std::optional<Leftover> LeftoverOf(std::string_view rest) {
  Leftover kind = Leftover::kBare;
  if (rest.starts_with(kNewTag)) {
    kind = Leftover::kNew;
  } else if (rest.starts_with(kOldTag)) {
    kind = Leftover::kOld;
  }
  // Both tags are four bytes long, so one length strips either: "old-000000" leaves "000000".
  if (kind != Leftover::kBare) {
    rest.remove_prefix(kNewTag.size());
  }
  if (!IsSuffix(rest)) {
    return std::nullopt;
  }
  return kind;
}

}  // namespace podium::replacement_names
