#include "bbsdata/record_numbering.h"

#include "platform/run_failure.h"

namespace podium {

namespace {
constexpr std::uint64_t kLargestOffset = std::uint64_t{1} << 62;
}

double SingleRecordCount(std::uint64_t fileLength, std::int64_t recordLength) {
  const double quotient = static_cast<double>(fileLength) / static_cast<double>(recordLength);
  return static_cast<float>(quotient);
}

std::uint64_t RecordStart(long n, std::int64_t recordLength) {
  if (n < 1 || recordLength < 1) {
    throw RunFailure(kInternalError, "record number below 1");
  }
  const auto index = static_cast<std::uint64_t>(n - 1);
  const auto length = static_cast<std::uint64_t>(recordLength);
  if (index > kLargestOffset / length) {
    throw RunFailure(kInternalError, "record number beyond any file");
  }
  return index * length;
}

}  // namespace podium
