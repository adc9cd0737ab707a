#pragma once

#include "platform/environment.h"

namespace podium {

// One whole run, from the first clock reading to its ending, in its fixed order.
// Every ending comes back here (see run/endings.h), so the terminal and the
// temporary files are put right by destructors on the way out to main.
// Returns the process exit status: 0 for a normal run and the diagnostic dump,
// the failure code of a failed run (70 when a BBS node is up), 65 for the
// TPA-range stop, 130 for the Escape abort, 128 + n for signal n.
int Run(Environment& env);

}  // namespace podium
