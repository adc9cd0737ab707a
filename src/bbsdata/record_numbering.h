#pragma once

#include <cstdint>

#include "platform/run_failure.h"

namespace podium {

// How many records of `recordLength` bytes a file of `fileLength` bytes holds,
// as the passes count them: the quotient in single precision with its fraction
// kept (1,000 bytes of 400-byte records give 2.5). Returned widened to double so
// that `n <= count` compares the whole record number exactly. Requires
// recordLength > 0.
inline double SingleRecordCount(std::uint64_t fileLength, std::int64_t recordLength) {
  const double quotient = static_cast<double>(fileLength) / static_cast<double>(recordLength);
  return static_cast<float>(quotient);
}

// Byte offset of the start of record n (1-based) in records of `recordLength`
// bytes. Throws RunFailure 51 for n below 1 or an offset beyond 2^62: a caller
// fault, since the passes only visit record numbers up to the file's count.
// Inline: it runs once per record.
inline std::uint64_t RecordStart(long n, std::int64_t recordLength) {
  constexpr std::uint64_t kLargestOffset = std::uint64_t{1} << 62;
  // Below this many records of at most 2^31 bytes no offset can pass 2^62, so
  // the passes' record numbers never pay for the division of the general check.
  constexpr std::uint64_t kAlwaysSafeIndex = std::uint64_t{1} << 31;
  if (n < 1 || recordLength < 1) {
    throw RunFailure(kInternalError, "record number below 1");
  }
  const auto index = static_cast<std::uint64_t>(n - 1);
  const auto length = static_cast<std::uint64_t>(recordLength);
  if (index >= kAlwaysSafeIndex && index > kLargestOffset / length) {
    throw RunFailure(kInternalError, "record number beyond any file");
  }
  return index * length;
}

}  // namespace podium
