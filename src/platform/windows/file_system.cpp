#include "platform/windows/file_system.h"

#include <cstdint>
#include <optional>
#include <string>

#include "platform/replacement_names.h"
#include "platform/run_failure.h"
#include "platform/windows/errors.h"
#include "platform/windows/handle.h"
#include "platform/windows/read_file.h"
#include "platform/windows/replacement_file.h"

namespace podium {

std::unique_ptr<ReadFile> WindowsFileSystem::OpenRead(const std::string& path) {
  return std::make_unique<WindowsReadFile>(
      OpenDiskFileForReading(path, FILE_SHARE_READ | FILE_SHARE_WRITE), path);
}

std::unique_ptr<ReadFile> WindowsFileSystem::OpenReadIfExists(const std::string& path) {
  if (!path.empty()) {
    const std::wstring wide = WidePath(path);
    if (::GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES &&
        ::GetLastError() == ERROR_FILE_NOT_FOUND) {
      return nullptr;  // a missing directory is ERROR_PATH_NOT_FOUND: 76 where it is opened
    }
  }
  return OpenRead(path);
}

void WindowsFileSystem::TidyDeadRunCopies(const std::string& path) {
  IdentifyOutput(path);  // a refused path fails here, as it would when replaced
  RemoveStaleTemporariesOf(path);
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
    throw RunFailure(kBadFileName, "\"\"");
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

namespace {

// The volume and file ID of whatever `path` names (a directory too), or nothing.
std::optional<FileIdentity::Id> IdOf(const std::string& path) {
  UniqueHandle handle(::CreateFileW(WidePath(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION information{};
  if (!handle.valid() || !::GetFileInformationByHandle(handle.get(), &information)) {
    return std::nullopt;
  }
  return FileIdentity::Id{
      information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

}  // namespace

std::optional<FileIdentity> WindowsFileSystem::IdentifyInput(const std::string& path) {
  if (path.empty()) {
    return std::nullopt;
  }
  const std::optional<FileIdentity::Id> file = IdOf(path);
  if (!file) {
    return std::nullopt;
  }
  // An input always exists, so its file alone tells whether an output meets it.
  FileIdentity id;
  id.exists = true;
  id.file = *file;
  id.directory = {UINT64_MAX, UINT64_MAX};
  return id;
}

FileIdentity WindowsFileSystem::IdentifyOutput(const std::string& path, std::string_view label) {
  const std::string subject =
      (label.empty() || label == path ? std::string() : std::string(label) + " ") + "\"" + path +
      "\"";
  if (path.empty()) {
    throw RunFailure(kBadFileName, subject + ": an empty path");
  }
  const std::wstring wide = WidePath(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  FileIdentity id;
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      throw RunFailure(kPathFileAccess,
                       subject + " is a link (a reparse point), which is never followed");
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      throw RunFailure(kPathFileAccess, subject + " is a directory");
    }
    const std::optional<FileIdentity::Id> file = IdOf(path);
    if (!file) {
      ThrowWindowsFailure(::GetLastError(), path, "look up");
    }
    id.exists = true;
    id.file = *file;
  } else if (const DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND) {
    ThrowWindowsFailure(error, path, "look up");
  }
  const std::string directory = DirectoryPartOf(path);
  const std::optional<FileIdentity::Id> directoryId = IdOf(directory.empty() ? "." : directory);
  if (!directoryId) {
    throw RunFailure(kPathNotFound, subject + ": no directory \"" + directory + "\"");
  }
  id.directory = *directoryId;
  // Names differ only in case on this system: compared in capitals.
  id.name = path.substr(directory.size());
  if (!id.name.empty()) {
    ::CharUpperBuffA(id.name.data(), static_cast<DWORD>(id.name.size()));
  }
  return id;
}

namespace {

class WindowsAppendFile : public AppendFile {
 public:
  WindowsAppendFile(UniqueHandle handle, FileIdentity identity)
      : handle_(std::move(handle)), identity_(std::move(identity)) {}

  std::string Append(std::string_view bytes) override {
    while (!bytes.empty()) {
      DWORD written = 0;
      if (!::WriteFile(handle_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                       nullptr) ||
          written == 0) {
        return WindowsErrorText(::GetLastError());
      }
      bytes.remove_prefix(written);
    }
    return {};
  }

  const FileIdentity& identity() const override { return identity_; }

 private:
  UniqueHandle handle_;
  FileIdentity identity_;
};

}  // namespace

std::unique_ptr<AppendFile> WindowsFileSystem::OpenAppend(const std::string& path,
                                                          std::string_view label,
                                                          bool existingOnly) {
  FileIdentity identity = IdentifyOutput(path, label);
  if (existingOnly && !identity.exists) {
    throw RunFailure(kFileNotFound, ShownPath(path) + ": no such file");
  }
  UniqueHandle handle(::CreateFileW(WidePath(path).c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    existingOnly ? OPEN_EXISTING : OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle.valid()) {
    ThrowWindowsFailure(::GetLastError(), path, "open to add to");
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(handle.get(), &information)) {
    ThrowWindowsFailure(::GetLastError(), path, "look up");
  }
  if ((information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) !=
      0) {
    throw RunFailure(kPathFileAccess, ShownPath(path) + ": is not a regular file");
  }
  if (existingOnly && information.nNumberOfLinks != 1) {
    throw RunFailure(kPathFileAccess, ShownPath(path) + ": has another name (a hard link)");
  }
  identity.exists = true;
  identity.file = {
      information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
  return std::make_unique<WindowsAppendFile>(std::move(handle), std::move(identity));
}

std::unique_ptr<ReplacementFile> WindowsFileSystem::BeginReplace(const std::string& path,
                                                                 std::string_view) {
  return WindowsReplacementFile::Begin(path);
}

namespace {

class WindowsOutputsLock : public OutputsLock {
 public:
  explicit WindowsOutputsLock(UniqueHandle handle) : handle_(std::move(handle)) {}

 private:
  UniqueHandle handle_;
};

}  // namespace

std::unique_ptr<OutputsLock> WindowsFileSystem::LockOutputs(const std::string& path,
                                                            std::string_view label) {
  IdentifyOutput(path, label);  // a refused path fails as it would when replaced
  const std::string directory = DirectoryPartOf(path);
  const std::string lockPath =
      directory + replacement_names::LockName(std::string_view(path).substr(directory.size()),
                                              replacement_names::NameCase::kFolded);
  const std::string subject =
      (label.empty() || label == path ? std::string() : std::string(label) + ": ") +
      ShownPath(path);
  UniqueHandle handle(::CreateFileW(WidePath(lockPath).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle.valid()) {
    ThrowWindowsFailure(::GetLastError(), lockPath, "open the run lock");
  }
  OVERLAPPED first{};
  if (!::LockFileEx(handle.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &first)) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
      throw RunFailure(kPathFileAccess, subject + ": " + std::string(kAnotherRunDetail));
    }
    throw RunFailure(kPathFileAccess, subject + ": lock the run lock " + ShownPath(lockPath) +
                                          " (system error " + std::to_string(error) + ")");
  }
  return std::make_unique<WindowsOutputsLock>(std::move(handle));
}

}  // namespace podium
