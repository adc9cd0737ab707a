#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace podium {

// Failure codes of the run. Each is the two-digit code of an error text that the
// ending shows ("53 File NOT Found"); batch scripts see it as the exit status.
enum FailureCode : int {
  kIllegalFunctionCall = 5,  // record length of 0 or less
  kOverflow = 6,             // a number beyond the double range
  kOutOfMemory = 7,
  kTypeMismatch = 13,  // a "%" or "&" type mark the number does not fit
  kInternalError = 51,
  kBadFileName = 52,  // an empty path
  kFileNotFound = 53,
  kDeviceIoError = 57,
  kBadRecordLength = 59,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kFileNameTooLong = 64,  // a path or one of its names longer than the system takes
  kTooManyFiles = 67,
  kPermissionDenied = 70,  // another process holds the file: a BBS node is up
  kPathFileAccess = 75,    // access refused for any other reason
  kPathNotFound = 76,      // a directory on the path does not exist
};

// The one way an operation fails: it throws RunFailure with its code, and only the
// run catches it, to end in the common ending. `detail` is for the developer (what
// failed and on which path); the SysOp sees the code's text.
class RunFailure : public std::runtime_error {
 public:
  explicit RunFailure(int code, const std::string& detail = {})
      : std::runtime_error(detail.empty() ? "failure " + std::to_string(code) : detail),
        code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// Thrown by every early ending once its screen is shown, and by the keyboard for
// an end signal, to unwind with the process exit status to the run, which
// returns it to main, so destructors restore the terminal and remove temporary
// files on the way out.
class EndOfRun {
 public:
  // `reason`: the log line for a non-zero status, when the ending that throws
  // knows better than its status says (empty: the run words it from the status).
  explicit EndOfRun(int exitStatus, std::string reason = {})
      : exitStatus_(exitStatus), reason_(std::move(reason)) {}
  int exitStatus() const { return exitStatus_; }
  const std::string& reason() const { return reason_; }

 private:
  int exitStatus_;
  std::string reason_;
};

}  // namespace podium
