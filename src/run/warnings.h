#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bbsdata/info_file_reader.h"
#include "run/run_context.h"

namespace podium {

// Gives a warning of the run, `text` naming its setting and file: on the log as
// "podium: warning: <text>"; in a strict run (--strict) it throws RunFailure
// kExitStrict with `text` instead, so that nothing is published.
void Warn(RunContext& run, const std::string& text);

// The warnings of one file, or none. Each names its setting and path, as the
// run gives them and `podium --check` prints them.

// Whole records in a users file of `length` bytes.
std::uint64_t WholeUsersRecords(std::uint64_t length);
// A users file of `length` bytes that is not a whole number of records ("ends
// 200 bytes into record 1,251: cut short?") or holds none.
std::vector<std::string> UsersFileWarnings(const std::string& path, std::uint64_t length);

// Whole user records of a users-information file of `length` bytes, after its
// header and TPA sections. Requires header.recordLength > 0.
std::uint64_t WholeInfoRecords(const InfoHeader& header, std::uint64_t length);
// The same for a users-information file: cut short in its records, or in its
// header and TPA sections, or holding no record. Requires
// header.recordLength > 0.
std::vector<std::string> InfoFileWarnings(const std::string& path, const InfoHeader& header,
                                          std::uint64_t length);

// The users file and the users-information file hold a record for each user
// alike: a warning when their whole records differ in number, both holding
// some (a file with none has its own warning).
std::vector<std::string> RecordCountWarnings(std::uint64_t usersRecords, std::uint64_t infoRecords);

// The all-nodes-down test made only in part, for `why`.
std::string PartialTestWarning(const std::string& why);

}  // namespace podium
