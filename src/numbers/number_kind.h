#pragma once

#include "numbers/number_text.h"

namespace podium {

// The value as a number of `kind` holds it: an integer is rounded to a whole
// number (ties to even, as storing into an integer does) and must fit in 32
// bits; a single is rounded to single precision; a double is kept. Throws
// RunFailure 6 (overflow) for a value the kind cannot hold, NaN and infinities
// included, so no caller ever prints a figure that is not a number.
double ValueOfKind(double value, NumberKind kind);

}  // namespace podium
