#pragma once

#include "generator_options.h"

namespace bbsgen {

// Writes USERS, USERS.INF and the text files of BbsTextFiles into options.dir
// (created when missing). Unless options.force, it first checks that none of
// them exists and writes nothing if one does. Throws std::runtime_error with a
// message for the user when a file cannot be written.
void WriteBbs(const GeneratorOptions& options);

}  // namespace bbsgen
