/*
 * Checks the mapping of system errors to failure codes, the detail of a thrown failure and the
 * widening of paths. The tests work on error numbers and strings alone, so the paths in them need
 * not exist.
 */
#include "platform/windows/errors.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/run_failure.h"

namespace podium {
namespace {

TEST(WindowsErrorsTest, SystemErrorsBecomeTheRunsFailureCodes) {
  struct Case {
    DWORD error;
    int code;
  };
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, kFileNotFound},
      {ERROR_PATH_NOT_FOUND, kPathNotFound},
      {ERROR_INVALID_DRIVE, kPathNotFound},
      {ERROR_BAD_NETPATH, kPathNotFound},
      {ERROR_SHARING_VIOLATION, kPermissionDenied},
      {ERROR_LOCK_VIOLATION, kPermissionDenied},
      {ERROR_ACCESS_DENIED, kPathFileAccess},
      {ERROR_WRITE_PROTECT, kPathFileAccess},
      {ERROR_DISK_FULL, kDiskFull},
      {ERROR_HANDLE_DISK_FULL, kDiskFull},
      {ERROR_TOO_MANY_OPEN_FILES, kTooManyFiles},
      {ERROR_CRC, kDeviceIoError},
      {ERROR_NOT_READY, 71},
      {ERROR_FILENAME_EXCED_RANGE, kFileNameTooLong},
      {ERROR_NOT_ENOUGH_MEMORY, kOutOfMemory},
      {ERROR_INVALID_PARAMETER, kPathFileAccess},  // anything else
  };
  for (const Case& c : cases) {
    // The path is not empty, so the error alone picks the code; its number is printed to tell
    // which row failed.
    EXPECT_EQ(FailureCodeForWindowsError(c.error, "C:\\PCB\\USERS"), c.code) << c.error;
  }
  EXPECT_EQ(FailureCodeForWindowsError(ERROR_FILE_NOT_FOUND, ""), kBadFileName);
}

TEST(WindowsErrorsTest, FailureNamesOperationPathAndSystemMessage) {
  try {
    ThrowWindowsFailure(ERROR_SHARING_VIOLATION, "C:\\PCB\\USERS", "open");
    FAIL() << "no failure thrown";
  } catch (const RunFailure& failure) {
    EXPECT_EQ(failure.code(), kPermissionDenied);
    const std::string detail = failure.what();
    // A search with rfind from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(detail.rfind("C:\\PCB\\USERS: ", 0), 0u) << detail;
    // The system's wording depends on its language, so only its presence is tested.
    EXPECT_GT(detail.size(), std::string("C:\\PCB\\USERS: ").size()) << detail;
  }
}

TEST(WindowsErrorsTest, PathBytesAreTakenInTheAnsiCodePage) {
  EXPECT_EQ(WidePath("C:\\PCB\\MAIN\\USERS"), L"C:\\PCB\\MAIN\\USERS");
  EXPECT_EQ(WidePath(""), L"");
  // What 0xE9 stands for depends on the machine's ANSI code page, so the expected character is
  // asked of the system.
  wchar_t expected = 0;
  const char byte = '\xE9';
  ASSERT_EQ(::MultiByteToWideChar(CP_ACP, 0, &byte, 1, &expected, 1), 1);
  EXPECT_EQ(WidePath("caf\xE9"), std::wstring(L"caf") + expected);
}

}  // namespace
}  // namespace podium
