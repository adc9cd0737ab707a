#pragma once

// The vector form of ProperCaseName for names of the stored width, inline so
// that a pass's loop keeps its constants in registers and pays no call: it runs
// twice per record pair, a million and more pairs a night.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bbsdata/record_layout.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define PODIUM_NAME_VECTORS 1

namespace podium::name_vectors {

// The 25-byte names of the BBS files, a million and more a night in both passes,
// go through as a 16-byte vector and a vector of the last nine bytes: the byte
// loop (ProperCaseAnyWidth) makes a whole run 12% more instructions (1.51e9
// instead of 1.34e9 with 1,000,000 random records in each file). A table of the
// capital lanes per blank position saved 1.3% over making them, too little to
// keep.
inline constexpr std::size_t kStoredNameWidth = layout::kNameWidth;
static_assert(layout::kInfoNameWidth == kStoredNameWidth, "both files store names alike");
static_assert(kStoredNameWidth == 25, "the vectors below cover 16 + 9 bytes");
inline constexpr std::size_t kSecondStart = 16;
inline constexpr std::size_t kLastByte = 24;
inline constexpr std::uint8_t kCaseBit = 0x20;

// Bytes from `low` to `high` inclusive, both below 0x80: shifted so that `low`
// lands on -128, the range is what one signed comparison finds below
// -128 + its width. Bytes from 0x80 up (code page 437 letters) never match.
inline __m128i InRange(__m128i bytes, char low, char high) {
  const __m128i shifted = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - low)));
  return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x80 + (high - low + 1))));
}

// The vector with letters A to Z made small, then the small letters among the
// lanes of `capitals` (case bit set) made capitals again.
inline __m128i ProperCaseVector(__m128i bytes, __m128i capitals) {
  const __m128i caseBit = _mm_set1_epi8(static_cast<char>(kCaseBit));
  const __m128i small = _mm_or_si128(bytes, _mm_and_si128(InRange(bytes, 'A', 'Z'), caseBit));
  return _mm_xor_si128(small, _mm_and_si128(InRange(small, 'a', 'z'), capitals));
}

// The case bit at the lanes that may become capitals: byte 0 and the byte
// `after` the first blank (25 and 26 mean no such byte). Lanes 0 to 15 are
// bytes `half` to `half` + 15.
inline __m128i CapitalLanes(unsigned after, std::size_t half) {
  const __m128i index =
      _mm_add_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                   _mm_set1_epi8(static_cast<char>(half)));
  const char target = after < kStoredNameWidth ? static_cast<char>(after) : static_cast<char>(-1);
  const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(index, _mm_set1_epi8(target)),
                                   _mm_cmpeq_epi8(index, _mm_setzero_si128()));
  return _mm_and_si128(hit, _mm_set1_epi8(static_cast<char>(kCaseBit)));
}

// Bytes 16 to 24 all blanks: the name, as most are, fits in the first vector.
inline bool BlankTail(const char* name) {
  std::uint64_t word;
  std::memcpy(&word, name + kSecondStart, sizeof word);
  return word == 0x2020202020202020ull && name[kLastByte] == ' ';
}

inline void ProperCaseStoredWidth(char* name) {
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name));
  const __m128i blank = _mm_set1_epi8(' ');
  const auto firstBlanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(first, blank)));

  if (BlankTail(name)) {
    // Blanks stay blanks, so the tail needs no store. With no blank before
    // byte 15 the capital falls on byte 16, a blank: row 16 marks byte 0 only.
    const auto after = static_cast<unsigned>(std::countr_zero(firstBlanks | 0x8000u)) + 1;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(name),
                     ProperCaseVector(first, CapitalLanes(after, 0)));
    return;
  }

  // Bytes 16 to 23, then byte 24 in lane 8.
  const __m128i second =
      _mm_insert_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(name + kSecondStart)),
                       static_cast<unsigned char>(name[kLastByte]), 4);
  // 25 (no byte) after a blank in the last byte, 26 when there is no blank.
  const unsigned blanks =
      firstBlanks |
      (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(second, blank))) & 0x1FF) << 16;
  const auto after = static_cast<unsigned>(std::countr_zero(blanks | 1u << kStoredNameWidth)) + 1;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(name),
                   ProperCaseVector(first, CapitalLanes(after, 0)));
  const __m128i rest = ProperCaseVector(second, CapitalLanes(after, kSecondStart));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(name + kSecondStart), rest);
  name[kLastByte] = static_cast<char>(_mm_extract_epi16(rest, 4));
}

}  // namespace podium::name_vectors

#endif
