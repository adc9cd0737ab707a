// Number text read back: any bytes at all give a finite number or one of the
// two failures of the number rules. A value read is then written as number
// text of each kind: the fast NumberTextValue must agree with reading that text
// back, and both must fail alike where the kind cannot hold the value.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "numbers/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace podium;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double value = 0;
  if (fuzz::FailureCodeWithin({kOverflow, kTypeMismatch}, [&] { value = TextToNumber(text); }) !=
      0) {
    return 0;
  }
  fuzz::Require(std::isfinite(value), "TextToNumber gave an infinity or NaN");

  for (NumberKind kind : {NumberKind::kInteger, NumberKind::kSingle, NumberKind::kDouble}) {
    std::string written;
    const int writeCode =
        fuzz::FailureCodeWithin({kOverflow}, [&] { written = NumberToText(value, kind); });
    double fast = 0;
    const int fastCode =
        fuzz::FailureCodeWithin({kOverflow}, [&] { fast = NumberTextValue(value, kind); });
    fuzz::Require(writeCode == fastCode, "NumberTextValue and NumberToText fail differently");
    if (writeCode != 0) {
      continue;
    }
    std::string assigned = "left over";
    AssignNumberText(assigned, value, kind);
    fuzz::Require(assigned == written, "AssignNumberText differs from NumberToText");
    double readBack = 0;
    fuzz::Require(fuzz::FailureCodeWithin({kOverflow, kTypeMismatch},
                                          [&] { readBack = TextToNumber(written); }) == 0,
                  "written number text does not read back");
    // Bit for bit, so -0 and +0 count as different.
    fuzz::Require(std::signbit(readBack) == std::signbit(fast) && (readBack == fast),
                  "NumberTextValue differs from reading the text back");
  }
  return 0;
}
