/*
 * Divides in double precision, then rounds the quotient once to single, keeping its fraction.
 */
#include "bbsdata/record_numbering.h"

namespace podium {

double SingleRecordCount(std::uint64_t fileLength, std::int64_t recordLength) {
  const double quotient = static_cast<double>(fileLength) / static_cast<double>(recordLength);
  return static_cast<float>(quotient);
}

}  // namespace podium
