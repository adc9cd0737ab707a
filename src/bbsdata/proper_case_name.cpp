#include "bbsdata/proper_case_name.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define PODIUM_NAME_VECTORS 1
#endif

namespace podium {

namespace {

char SmallLetter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The rule byte by byte, for names of any width.
void AnyWidthName(std::span<char> name) {
  const auto blank = std::find(name.begin(), name.end(), ' ');
  std::transform(name.begin(), name.end(), name.begin(), SmallLetter);
  name[0] = Capital(name[0]);
  if (blank != name.end() && blank + 1 != name.end()) {
    blank[1] = Capital(blank[1]);
  }
}

#ifdef PODIUM_NAME_VECTORS

// The 25-byte names of the BBS files, a million and more a night in both passes,
// go through as one 16-byte vector, one 8-byte word and the last byte: the byte
// loop cost more than reading the record. The pieces are those in which the
// readers store a name (little_endian::LoadText), so that each load here is
// served straight from the store before it; a load spanning two stores would
// wait for both to reach the cache, on every record.
constexpr std::size_t kStoredNameWidth = 25;
constexpr std::size_t kWordStart = 16;
constexpr std::size_t kLastByte = 24;

constexpr std::uint64_t Each(std::uint8_t byte) { return 0x0101010101010101ull * byte; }

// Bytes from `low` to `high` inclusive, both below 0x80: shifted so that `low`
// lands on -128, the range is what one signed comparison finds below
// -128 + its width. Bytes from 0x80 up (code page 437 letters) never match.
__m128i InRange(__m128i bytes, char low, char high) {
  const __m128i shifted = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - low)));
  return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x80 + (high - low + 1))));
}

// The vector with letters A to Z made small, then those of the `capitals` bytes
// that are letters a to z made capitals.
__m128i ProperCaseVector(__m128i bytes, __m128i capitals) {
  const __m128i caseBit = _mm_set1_epi8(0x20);
  const __m128i small = _mm_or_si128(bytes, _mm_and_si128(InRange(bytes, 'A', 'Z'), caseBit));
  const __m128i raise = _mm_and_si128(_mm_and_si128(InRange(small, 'a', 'z'), capitals), caseBit);
  return _mm_andnot_si128(raise, small);
}

// Per byte of a word: the top bit of (low 7 bits + 0x80 - low) is set from `low`
// up, and bytes from 0x80 up are masked out; no sum carries into the next byte.
std::uint64_t RangeMarks(std::uint64_t word, std::uint8_t low, std::uint8_t high) {
  const std::uint64_t low7 = word & Each(0x7F);
  return ((low7 + Each(0x80 - low)) ^ (low7 + Each(0x80 - high - 1))) & ~word & Each(0x80);
}

// The word's bytes A to Z made small, then the byte under the top-bit mark
// `capital` (if any) made a capital when it is a letter a to z.
std::uint64_t ProperCaseWord(std::uint64_t word, std::uint64_t capital) {
  const std::uint64_t small = word | RangeMarks(word, 'A', 'Z') >> 2;
  return small & ~((RangeMarks(small, 'a', 'z') & capital) >> 2);
}

// The top bit of the first blank byte of the word, or 0. The zero-byte test may
// also mark bytes above the first true blank (a borrow runs upward), so only the
// lowest mark is kept.
std::uint64_t FirstBlankMark(std::uint64_t word) {
  const std::uint64_t zeroWhereBlank = word ^ Each(' ');
  const std::uint64_t marks = (zeroWhereBlank - Each(0x01)) & ~zeroWhereBlank & Each(0x80);
  return marks & (0 - marks);
}

void StoredWidthName(char* name) {
  const __m128i vector = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name));
  std::uint64_t word;
  std::memcpy(&word, name + kWordStart, sizeof word);
  const char last = name[kLastByte];

  // Where the capital after the first blank goes: a byte of the vector, a byte
  // of the word, or the last byte. Past a blank in the last byte there is none.
  const auto vectorBlanks =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(vector, _mm_set1_epi8(' '))));
  int vectorCapital = 0;  // the vector's index of it; 0 when it is not there
  std::uint64_t wordCapital = 0;
  bool lastCapital = false;
  if (vectorBlanks != 0) {
    vectorCapital = std::countr_zero(vectorBlanks) + 1;
    if (vectorCapital == 16) {
      vectorCapital = 0;
      wordCapital = 0x80;
    }
  } else if (const std::uint64_t blank = FirstBlankMark(word)) {
    wordCapital = blank << 8;  // 0 when the blank is the word's last byte
    lastCapital = wordCapital == 0;
  }

  // Byte 0 is always a capital when it is a letter; so marking it again when
  // there is no capital inside the vector costs nothing.
  const __m128i indexes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i capitals = _mm_or_si128(
      _mm_cmpeq_epi8(indexes, _mm_set1_epi8(static_cast<char>(vectorCapital))),
      _mm_cmpeq_epi8(indexes, _mm_setzero_si128()));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(name), ProperCaseVector(vector, capitals));
  word = ProperCaseWord(word, wordCapital);
  std::memcpy(name + kWordStart, &word, sizeof word);
  name[kLastByte] = lastCapital ? Capital(SmallLetter(last)) : SmallLetter(last);
}

#endif

}  // namespace

// The rule capitalises the character after the first blank only when that blank
// lies inside the name, before its trailing blanks. A first blank that is
// already trailing is followed by another blank (or by nothing), and a blank
// stays a blank, so the trailing blanks need not be found at all.
void ProperCaseName(std::span<char> name) {
  if (name.empty()) {
    return;
  }
#ifdef PODIUM_NAME_VECTORS
  if (name.size() == kStoredNameWidth) {
    StoredWidthName(name.data());
    return;
  }
#endif
  AnyWidthName(name);
}

}  // namespace podium
