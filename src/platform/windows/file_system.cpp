#include "platform/windows/file_system.h"

#include "platform/run_failure.h"
#include "platform/windows/errors.h"
#include "platform/windows/read_file.h"
#include "platform/windows/replacement_file.h"

namespace podium {

std::unique_ptr<ReadFile> WindowsFileSystem::OpenRead(const std::string& path) {
  return std::make_unique<WindowsReadFile>(
      OpenDiskFileForReading(path, FILE_SHARE_READ | FILE_SHARE_WRITE), path);
}

std::string WindowsFileSystem::TestNoWriters(const std::string& path) {
  // Read sharing only: the system grants this open only while no other process
  // has the file open for writing, and refuses it with a sharing violation
  // otherwise. The handle closes as it goes out of scope, so no node that starts
  // now is kept out.
  OpenDiskFileForReading(path, FILE_SHARE_READ);
  return {};
}

void WindowsFileSystem::TestWritable(const std::string& path) {
  if (path.empty()) {
    throw RunFailure(kBadFileName, "(an empty path)");
  }
  const std::wstring wide = WidePath(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      throw RunFailure(kPathFileAccess, ShownPath(path) + ": not a regular file");
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      ThrowWindowsFailure(ERROR_ACCESS_DENIED, path, "replace");
    }
    return;
  }
  const DWORD error = ::GetLastError();
  if (error != ERROR_FILE_NOT_FOUND) {
    ThrowWindowsFailure(error, path, "look up");
  }
}

std::unique_ptr<ReplacementFile> WindowsFileSystem::BeginReplace(const std::string& path) {
  return WindowsReplacementFile::Begin(path);
}

}  // namespace podium
