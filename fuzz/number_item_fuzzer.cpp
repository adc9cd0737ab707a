// The number items of podium.cfg: the whole file read as the run reads it
// (23 text lines, then the top count as a number item), and the same bytes read
// as one number item after another. Every item must come out as a finite
// single-precision value or as one of the failures of the number rules.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/settings_loader.h"
#include "config/text_line_reader.h"
#include "fuzz_support.h"
#include "numbers/number_text.h"
#include "platform/testing/doubles.h"

namespace {

bool IsSingle(double value) {
  return std::isfinite(value) && static_cast<double>(static_cast<float>(value)) == value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace podium;
  testing::MemoryFileSystem files;
  files.files["podium.cfg"] = fuzz::Bytes(data, size);

  fuzz::FailureCodeWithin({kInputPastEnd, kOverflow, kTypeMismatch}, [&] {
    const Settings settings = LoadSettings(files);
    fuzz::Require(IsSingle(settings.slToExc), "SLtoEXC is not a finite single");
    fuzz::Require(IsSingle(settings.topCount) && settings.topCount > 0 && settings.topCount <= 50,
                  "the top count is outside 0 to 50");
  });

  // Under both line rules: the BBS's own and podium.cfg's, where LF ends too.
  for (const LineEnds ends : {LineEnds::kCarriageReturn, LineEnds::kAny}) {
    auto opened = files.OpenRead("podium.cfg");
    TextLineReader reader(*opened, ends);
    // Each item takes at least one byte, so this ends; the bound is a second guard.
    bool ended = false;
    for (std::size_t items = 0; items <= size && !ended; ++items) {
      double value = 0;
      const int code = fuzz::FailureCodeWithin({kInputPastEnd, kOverflow, kTypeMismatch},
                                               [&] { value = reader.ReadNumberItem(); });
      if (code == kInputPastEnd) {
        fuzz::Require(reader.AtEnd(), "62 before the end of the file");
        ended = true;
      } else {
        fuzz::Require(code != 0 || IsSingle(value), "a number item is not a finite single");
      }
    }
    if (!ended) {
      fuzz::Broken("more number items than bytes");
    }
  }
  return 0;
}
