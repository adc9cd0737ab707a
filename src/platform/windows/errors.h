#pragma once

#include <string>
#include <string_view>

namespace podium {

// The one place where a Windows system error becomes a failure code of the run.
//
// `error` is what GetLastError said after a failed call on `path`. An empty path
// is 52 whatever the call said. A missing file is 53; a missing directory, drive
// or network path 76; a file held by another process (a sharing or lock
// violation) 70; a refusal of access 75; a full disk or quota 61; too many open
// files 67; a device error 57; a drive that is not ready 71; a name the system
// does not take 64; lack of memory 7; anything else 75.
int FailureCodeForWindowsError(unsigned long error, const std::string& path);

// Throws RunFailure with FailureCodeForWindowsError(error, path). The detail is
// the path as ShownPath gives it, the operation (left out for "open"), and the
// system's own words for the error: "C:\PCB\USERS: The system cannot find ...".
[[noreturn]] void ThrowWindowsFailure(unsigned long error, const std::string& path,
                                      std::string_view operation);

// The system's own words for `error`, without a closing full stop.
std::string WindowsErrorText(unsigned long error);

// `path` for a message: as given, and for a relative one also the working
// directory it is taken from, "podium.cfg (in C:\PCB)".
std::string ShownPath(const std::string& path);

// A path of the configuration as the system's wide-character form. Paths are
// bytes of the ANSI code page, used as given: drive letters, backslashes and
// forward slashes alike. A path that does not convert is 64.
std::wstring WidePath(const std::string& path);

}  // namespace podium
