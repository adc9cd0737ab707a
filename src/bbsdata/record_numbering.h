#pragma once

#include <cstdint>

namespace podium {

// How many records of `recordLength` bytes a file of `fileLength` bytes holds,
// as the passes count them: the quotient in single precision with its fraction
// kept (1,000 bytes of 400-byte records give 2.5). Returned widened to double so
// that `n <= count` compares the whole record number exactly. Requires
// recordLength > 0.
double SingleRecordCount(std::uint64_t fileLength, std::int64_t recordLength);

// Byte offset of the start of record n (1-based) in records of `recordLength`
// bytes. Throws RunFailure 51 for n below 1 or an offset beyond 2^62: a caller
// fault, since the passes only visit record numbers up to the file's count.
std::uint64_t RecordStart(long n, std::int64_t recordLength);

}  // namespace podium
