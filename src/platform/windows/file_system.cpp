#include "platform/windows/file_system.h"

#include "platform/windows/read_file.h"
#include "platform/windows/replacement_file.h"

namespace podium {

std::unique_ptr<ReadFile> WindowsFileSystem::OpenRead(const std::string& path) {
  return std::make_unique<WindowsReadFile>(
      OpenDiskFileForReading(path, FILE_SHARE_READ | FILE_SHARE_WRITE), path);
}

void WindowsFileSystem::TestNoWriters(const std::string& path) {
  // Read sharing only: the system grants this open only while no other process
  // has the file open for writing, and refuses it with a sharing violation
  // otherwise. The handle closes as it goes out of scope, so no node that starts
  // now is kept out.
  OpenDiskFileForReading(path, FILE_SHARE_READ);
}

std::unique_ptr<ReplacementFile> WindowsFileSystem::BeginReplace(const std::string& path) {
  return WindowsReplacementFile::Begin(path);
}

}  // namespace podium
