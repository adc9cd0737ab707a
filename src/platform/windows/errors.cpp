#include "platform/windows/errors.h"

#include <windows.h>

#include "platform/message_path.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

// "71 Disk NOT Ready": a removable or network drive that is not there now.
constexpr int kDiskNotReady = 71;
// ERROR_DISK_QUOTA_EXCEEDED, which not every SDK's headers name.
constexpr unsigned long kDiskQuotaExceeded = 1295;

}  // namespace

int FailureCodeForWindowsError(unsigned long error, const std::string& path) {
  // Tested before the error, so an empty path gives kBadFileName even with ERROR_FILE_NOT_FOUND.
  if (path.empty()) {
    return kBadFileName;
  }
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
      return kPathNotFound;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return kPermissionDenied;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return kPathFileAccess;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kDiskQuotaExceeded:
      return kDiskFull;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kTooManyFiles;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return kDeviceIoError;
    case ERROR_NOT_READY:
      return kDiskNotReady;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_NAME:
      return kFileNameTooLong;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return kOutOfMemory;
    default:
      return kPathFileAccess;
  }
}

std::string WindowsErrorText(unsigned long error) {
  char* text = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message =
      length > 0 && text != nullptr ? std::string(text, length) : "error " + std::to_string(error);
  if (text != nullptr) {
    ::LocalFree(text);
  }
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return message;
}

std::string ShownPath(const std::string& path) {
  if (path.empty()) {
    return MessagePath(path);
  }
  const bool absolute =
      path.front() == '\\' || path.front() == '/' || (path.size() >= 2 && path[1] == ':');
  if (absolute) {
    return MessagePath(path);
  }
  char directory[MAX_PATH + 1] = {};
  const DWORD length = ::GetCurrentDirectoryA(sizeof directory, directory);
  if (length == 0 || length > MAX_PATH) {
    return MessagePath(path);
  }
  return MessagePath(path) + " (in " + directory + ")";
}

void ThrowWindowsFailure(unsigned long error, const std::string& path, std::string_view operation) {
  std::string detail = ShownPath(path) + ": ";
  if (operation != "open") {
    detail.append(operation).append(": ");
  }
  detail.append(WindowsErrorText(error));
  throw RunFailure(FailureCodeForWindowsError(error, path), detail);
}

std::wstring WidePath(const std::string& path) {
  // The conversion call rejects a length of zero, which would otherwise be reported below as a
  // path that does not convert.
  if (path.empty()) {
    return {};
  }
  const int size = static_cast<int>(path.size());
  // With no output buffer the call only counts the wide characters. The length is given, so no
  // terminator is counted: "C:\A" needs 4.
  const int wide = ::MultiByteToWideChar(CP_ACP, 0, path.data(), size, nullptr, 0);
  if (wide <= 0) {
    throw RunFailure(kFileNameTooLong, "\"" + path + "\" is no path of this system");
  }
  std::wstring converted(static_cast<std::size_t>(wide), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, path.data(), size, converted.data(), wide);
  return converted;
}

}  // namespace podium
