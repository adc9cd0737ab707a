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
// go through as a 16-byte vector and a vector of the last nine bytes: the byte
// loop cost more than reading the record. The pieces are those in which the
// readers store a name (little_endian::LoadText: 16 bytes, 8, then 1), so that
// each load here is
// served straight from the store before it; a load spanning two stores would
// wait for both to reach the cache, on every record.
constexpr std::size_t kStoredNameWidth = 25;
constexpr std::size_t kSecondStart = 16;
constexpr std::size_t kLastByte = 24;

// Bytes from `low` to `high` inclusive, both below 0x80: shifted so that `low`
// lands on -128, the range is what one signed comparison finds below
// -128 + its width. Bytes from 0x80 up (code page 437 letters) never match.
__m128i InRange(__m128i bytes, char low, char high) {
  const __m128i shifted = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - low)));
  return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x80 + (high - low + 1))));
}

// The vector with letters A to Z made small, then the bytes whose index (in
// `indexes`) is `capital` or 0 made capitals when they are letters a to z.
__m128i ProperCaseVector(__m128i bytes, __m128i indexes, __m128i capital) {
  const __m128i caseBit = _mm_set1_epi8(0x20);
  const __m128i small = _mm_or_si128(bytes, _mm_and_si128(InRange(bytes, 'A', 'Z'), caseBit));
  const __m128i capitals =
      _mm_or_si128(_mm_cmpeq_epi8(indexes, capital), _mm_cmpeq_epi8(indexes, _mm_setzero_si128()));
  const __m128i raise = _mm_and_si128(_mm_and_si128(InRange(small, 'a', 'z'), capitals), caseBit);
  return _mm_andnot_si128(raise, small);
}

// Bytes 16 to 24 all blanks: the name, as most are, fits in the first vector.
bool BlankTail(const char* name) {
  std::uint64_t word;
  std::memcpy(&word, name + kSecondStart, sizeof word);
  return word == 0x2020202020202020ull && name[kLastByte] == ' ';
}

void StoredWidthName(char* name) {
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name));
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i firstIndexes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const auto firstBlanks =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(first, blank)));

  if (BlankTail(name)) {
    // Blanks stay blanks, so the tail needs no store; a capital due at byte 16
    // would fall on a blank. Index 16 matches no byte of the vector.
    const int after = firstBlanks != 0 ? std::countr_zero(firstBlanks) + 1 : 16;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(name),
                     ProperCaseVector(first, firstIndexes, _mm_set1_epi8(static_cast<char>(after))));
    return;
  }

  // Bytes 16 to 23, then byte 24 in lane 8.
  const __m128i second = _mm_insert_epi16(
      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(name + kSecondStart)),
      static_cast<unsigned char>(name[kLastByte]), 4);
  // The index of the byte after the first blank: 25 (no byte) after a blank in
  // the last byte, 26 when there is no blank. Index 0, the first character, is
  // a capital anyway, so the second vector's unused lanes are numbered 0.
  const unsigned blanks =
      firstBlanks |
      (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(second, blank))) & 0x1FF) << 16;
  const int after = blanks != 0 ? std::countr_zero(blanks) + 1 : 26;
  const __m128i capital = _mm_set1_epi8(static_cast<char>(after));
  const __m128i secondIndexes =
      _mm_setr_epi8(16, 17, 18, 19, 20, 21, 22, 23, 24, 0, 0, 0, 0, 0, 0, 0);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(name),
                   ProperCaseVector(first, firstIndexes, capital));
  const __m128i rest = ProperCaseVector(second, secondIndexes, capital);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(name + kSecondStart), rest);
  name[kLastByte] = static_cast<char>(_mm_extract_epi16(rest, 4));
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
