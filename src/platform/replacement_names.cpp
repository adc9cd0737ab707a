#include "platform/replacement_names.h"

#include <chrono>

namespace podium::replacement_names {

namespace {

// Names up to this long are their own key; a longer one is cut to
// kCutLength bytes and its digest follows.
constexpr std::size_t kWholeNameLength = 200;
constexpr std::size_t kCutLength = 184;
constexpr std::size_t kSuffixLength = 6;

// 64-bit FNV-1a of the name, its letters folded where names are.
std::uint64_t Digest(std::string_view name, NameCase names) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (char c : name) {
    if (names == NameCase::kFolded && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  return hash;
}

std::string Key(std::string_view name, NameCase names) {
  if (name.size() <= kWholeNameLength) {
    return std::string(name);
  }
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string key(name.substr(0, kCutLength));
  key.push_back('~');
  const std::uint64_t digest = Digest(name, names);
  for (int shift = 60; shift >= 0; shift -= 4) {
    key.push_back(kHex[(digest >> shift) & 0xF]);
  }
  return key;
}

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

// Built by appending: gcc 12 warns falsely (-Wrestrict) of "." + a string.
std::string Prefix(std::string_view name, NameCase names) {
  std::string prefix = ".";
  prefix += Key(name, names);
  prefix += ".podium-";
  return prefix;
}

std::string LockName(std::string_view name, NameCase names) { return Prefix(name, names) + "lock"; }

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
