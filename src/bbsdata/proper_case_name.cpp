#include "bbsdata/proper_case_name.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace podium {

namespace {

constexpr std::size_t kStoredNameWidth = 25;
constexpr std::size_t kNoBlank = SIZE_MAX;

char SmallLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The 25-byte names of the BBS files, a million and more a night in both
// passes, go eight bytes at a time: a byte loop cost more than reading the
// record. All words are loaded before any is stored, so no load has to wait for
// a store it partly overlaps.

constexpr std::uint64_t Each(std::uint8_t byte) { return 0x0101010101010101ull * byte; }

// Per byte: the top bit of (low 7 bits + 0x3F) is set from 'A' up, that of
// (low 7 bits + 0x25) from '[' up; where they differ the byte is 'A' to 'Z'
// (bytes above 127 are masked out). Those bytes get 0x20 added by an OR. No sum
// carries into the next byte.
std::uint64_t SmallLetters(std::uint64_t word) {
  const std::uint64_t low7 = word & Each(0x7F);
  const std::uint64_t capitals = ((low7 + Each(0x3F)) ^ (low7 + Each(0x25))) & ~word & Each(0x80);
  return word | capitals >> 2;
}

// The top bit of each byte of the word that is a blank. The zero-byte test may
// also mark bytes above the first true blank (a borrow runs upward), so only
// the lowest mark is to be used.
std::uint64_t BlankMarks(std::uint64_t word) {
  const std::uint64_t zeroWhereBlank = word ^ Each(' ');
  return (zeroWhereBlank - Each(0x01)) & ~zeroWhereBlank & Each(0x80);
}

// The word with its first byte made a capital when it is a letter a to z.
std::uint64_t CapitalFirstByte(std::uint64_t word) {
  const auto first = static_cast<std::uint8_t>(word);
  const bool small = static_cast<unsigned>(first - 'a') < 26u;
  return word & ~(static_cast<std::uint64_t>(small) << 5);
}

std::size_t ByteIndex(std::uint64_t marks) {
  return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

std::uint64_t LoadWord(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

void StoreWord(char* bytes, std::uint64_t word) { std::memcpy(bytes, &word, sizeof word); }

// Lowers the letters and capitalises the first character; gives the index of
// the first blank, or kNoBlank.
std::size_t StoredWidthName(char* name) {
  const std::uint64_t first = LoadWord(name);
  const std::uint64_t second = LoadWord(name + 8);
  const std::uint64_t third = LoadWord(name + 16);
  const char last = name[24];
  StoreWord(name, CapitalFirstByte(SmallLetters(first)));
  StoreWord(name + 8, SmallLetters(second));
  StoreWord(name + 16, SmallLetters(third));
  name[24] = SmallLetter(last);
  // Most first names end within the first word.
  if (const std::uint64_t marks = BlankMarks(first)) {
    return ByteIndex(marks);
  }
  if (const std::uint64_t marks = BlankMarks(second)) {
    return 8 + ByteIndex(marks);
  }
  if (const std::uint64_t marks = BlankMarks(third)) {
    return 16 + ByteIndex(marks);
  }
  return last == ' ' ? 24 : kNoBlank;
}

std::size_t AnyWidthName(std::span<char> name) {
  const auto blank = std::find(name.begin(), name.end(), ' ');
  std::transform(name.begin(), name.end(), name.begin(), SmallLetter);
  name[0] = Capital(name[0]);
  return blank == name.end() ? kNoBlank : static_cast<std::size_t>(blank - name.begin());
}

}  // namespace

void ProperCaseName(std::span<char> name) {
  if (name.empty()) {
    return;
  }
  const bool wordwise =
      std::endian::native == std::endian::little && name.size() == kStoredNameWidth;
  const std::size_t blank = wordwise ? StoredWidthName(name.data()) : AnyWidthName(name);
  // The rule capitalises the character after the first blank only when that
  // blank lies inside the name, before its trailing blanks. A first blank that is
  // already trailing is followed by another blank (or by nothing), and a blank
  // stays a blank, so the trailing blanks need not be found at all.
  if (blank != kNoBlank && blank + 1 < name.size()) {
    name[blank + 1] = Capital(name[blank + 1]);
  }
}

}  // namespace podium
