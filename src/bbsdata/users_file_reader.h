#pragma once

#include <string>

#include "bbsdata/read_window.h"
#include "bbsdata/user_record.h"
#include "platform/files.h"

namespace podium {

// The PCBoard USERS file, read for the users pass: 400-byte records, no header.
// The file is the BBS's live user database, so it is opened read-only and never
// written; whatever its bytes hold decodes without failing.
class UsersFileReader {
 public:
  // Opens `path` with FileSystem::OpenRead (its failures: 52, 53 with nothing
  // created, 70, 75, 76) and counts the records once.
  UsersFileReader(FileSystem& files, const std::string& path);

  // File length / 400 in single precision, fraction kept: the pass reads records
  // n = 1, 2, ... while n <= recordCount(), so a partial record at the end is
  // never read, and the records remaining shown are recordCount() - n.
  double recordCount() const { return recordCount_; }

  // Record n (n >= 1; RunFailure 51 otherwise), name as stored. Bytes past the
  // end of the file read as zero: the single-precision count of a huge file may
  // let n pass the exact quotient.
  UserRecord Read(long n);

 private:
  ReadWindow window_;
  double recordCount_;
};

}  // namespace podium
