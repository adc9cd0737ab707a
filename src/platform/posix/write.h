#pragma once

// WriteAll, defined in posix_write.cpp for POSIX systems.
#include "platform/terminal/output.h"
