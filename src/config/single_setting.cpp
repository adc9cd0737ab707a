#include "config/single_setting.h"

#include "numbers/number_text.h"

namespace podium {

// TextToNumber fails with 6 beyond the double range and ToSingle beyond the
// single range, where the rounding would give infinity.
double SingleSetting(std::string_view text) { return ToSingle(TextToNumber(text)); }

}  // namespace podium
