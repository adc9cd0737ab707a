#pragma once

#include <string_view>

namespace podium {

// A number setting of podium.cfg (SLtoEXC, the top count): the text's number,
// read as all number text is, then rounded to single precision, which is how
// the run keeps these settings.
//
// Throws RunFailure 6 (overflow) when the value lies beyond the double range
// (as every number text does) and also when it lies beyond the single range,
// where the rounding would give infinity: a setting of 1E39 is as unusable as
// one of 1E400, so both end the run with the same code. Throws 13 for a type
// mark the number does not fit.
double SingleSetting(std::string_view text);

}  // namespace podium
