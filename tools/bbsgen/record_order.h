#pragma once

#include <string>

namespace bbsgen {

// What --pack and --reverse do to the BBS in a directory that bbsgen wrote.
enum class Rearrangement {
  // As a SysOp's pack: every USERS record marked deleted ('Y') goes, with the
  // USERS.INF record of the same number; the rest close up in their order.
  kPack,
  // Both files' records in the opposite order: every user moves.
  kReverse,
};

// Rewrites USERS and USERS.INF in `dir` (headers and TPA sections kept, a
// partial record at a file's end kept there). Throws std::runtime_error with a
// message for the user when a file is missing, cannot be written, or its
// USERS.INF header cannot hold user records.
void RearrangeBbs(const std::string& dir, Rearrangement how);

}  // namespace bbsgen
