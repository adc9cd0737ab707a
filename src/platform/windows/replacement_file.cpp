#include "platform/windows/replacement_file.h"

#include <aclapi.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/replacement_names.h"
#include "platform/run_failure.h"
#include "platform/windows/errors.h"

namespace podium {

namespace {

// Lower case only: the system takes names that differ in case alone for one.
constexpr std::string_view kSuffixAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";

std::string UniqueSuffix() {
  return replacement_names::UniqueSuffix(::GetCurrentProcessId(), kSuffixAlphabet);
}

// Why a rename over `target` was refused with "access denied": the system says
// that also when another process has the target open without delete sharing,
// which is a file held by a running node (70), not a refusal of access (75).
unsigned long WhyRenameRefused(const std::string& target) {
  UniqueHandle probe(::CreateFileW(WidePath(target).c_str(), DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!probe.valid() && ::GetLastError() == ERROR_SHARING_VIOLATION) {
    return ERROR_SHARING_VIOLATION;
  }
  return ERROR_ACCESS_DENIED;
}

// Overwrites an existing `to`. The places that call MoveFileExW directly leave out the replace
// flag, so they fail rather than overwrite a file that has appeared under the name.
bool Move(const std::string& from, const std::string& to) {
  return ::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// The byte, far past any end a bulletin can have, whose lock marks a kept old
// file as a live run's. A temporary file needs none: its run holds it open with
// no sharing at all until it is renamed, so nobody else can open it.
constexpr std::uint64_t kKeptMark = static_cast<std::uint64_t>(1) << 62;

bool LockMark(HANDLE handle, DWORD flags, DWORD bytes) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(kKeptMark & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(kKeptMark >> 32);
  return ::LockFileEx(handle, flags | LOCKFILE_FAIL_IMMEDIATELY, 0, bytes, 0, &at) != 0;
}

// Whether the file open on `handle` belongs to the user this process runs as:
// its owner is the process's user, or the owner the process gives the files it
// makes (an elevated administrator's files belong to the Administrators group).
bool OwnedByThisUser(HANDLE handle) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                        nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  bool ours = false;
  HANDLE token = nullptr;
  if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
    for (const TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
      DWORD size = 0;
      ::GetTokenInformation(token, kind, nullptr, 0, &size);
      std::vector<unsigned char> buffer(size);
      if (size != 0 && ::GetTokenInformation(token, kind, buffer.data(), size, &size)) {
        const PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                           : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
        ours = ours || ::EqualSid(owner, sid);
      }
    }
    ::CloseHandle(token);
  }
  ::LocalFree(descriptor);
  return ours;
}

// Whether the last write to the file open on `handle` is at least `seconds` ago.
bool UnchangedFor(HANDLE handle, std::uint64_t seconds) {
  FILETIME written{};
  FILETIME now{};
  if (!::GetFileTime(handle, nullptr, nullptr, &written)) {
    return false;
  }
  ::GetSystemTimeAsFileTime(&now);
  const auto ticks = [](const FILETIME& t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  };
  constexpr std::uint64_t kTicksPerSecond = 10'000'000;
  return ticks(now) >= ticks(written) && ticks(now) - ticks(written) >= seconds * kTicksPerSecond;
}

// Deletes the temporary files of dead runs beside a target. A file goes only
// when it is a dead run's for sure: none but a dead run's can be opened here (a
// live run holds its temporary file without any sharing) and locked (a live run
// holds a lock on its kept old file); it is this user's; and it has not been
// written for `olderThan` seconds. It is deleted through the handle that holds
// that lock, so nothing can take the name in between.
void RemoveStaleTemporaries(const std::string& prefix, const std::string& target,
                            std::uint64_t olderThan) {
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(WidePath(prefix + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  const std::string directory = DirectoryPartOf(prefix);
  std::vector<std::string> names;
  do {
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    const int bytes =
        ::WideCharToMultiByte(CP_ACP, 0, found.cFileName, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) {
      continue;
    }
    std::string name(static_cast<std::size_t>(bytes - 1), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, found.cFileName, -1, name.data(), bytes, nullptr, nullptr);
    names.push_back(std::move(name));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  const std::string namePrefix = prefix.substr(directory.size());
  for (const std::string& name : names) {
    if (name.size() <= namePrefix.size()) {
      continue;
    }
    const auto leftover =
        replacement_names::LeftoverOf(std::string_view(name).substr(namePrefix.size()));
    if (!leftover) {
      continue;
    }
    const bool kept = *leftover == replacement_names::Leftover::kOld;
    const std::string path = directory + name;
    UniqueHandle held(::CreateFileW(WidePath(path).c_str(), GENERIC_READ | DELETE | READ_CONTROL,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!held.valid() || !LockMark(held.get(), LOCKFILE_EXCLUSIVE_LOCK, 1) ||
        !OwnedByThisUser(held.get()) || !UnchangedFor(held.get(), olderThan)) {
      continue;
    }
    if (kept && ::GetFileAttributesW(WidePath(target).c_str()) == INVALID_FILE_ATTRIBUTES &&
        ::GetLastError() == ERROR_FILE_NOT_FOUND) {
      // The old bulletin was moved aside by a run that died before the new one
      // took its place: it goes back.
      ::MoveFileExW(WidePath(path).c_str(), WidePath(target).c_str(), MOVEFILE_WRITE_THROUGH);
      continue;
    }
    FILE_DISPOSITION_INFO gone{};
    gone.DeleteFile = TRUE;
    ::SetFileInformationByHandle(held.get(), FileDispositionInfo, &gone, sizeof gone);
  }
}

}  // namespace

std::string DirectoryPartOf(const std::string& path) {
  // In "C:\PCB\BLT1" the last separator is at index 6, so the first 7 characters, "C:\PCB\", are
  // returned. The colon counts too, which keeps a drive-relative name on its drive.
  const std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string ReplacementPrefixOf(const std::string& path) {
  const std::string directory = DirectoryPartOf(path);
  return directory + replacement_names::Prefix(std::string_view(path).substr(directory.size()),
                                               replacement_names::NameCase::kFolded);
}

void RemoveStaleTemporariesOf(const std::string& path, std::uint64_t olderThanSeconds) {
  RemoveStaleTemporaries(ReplacementPrefixOf(path), path, olderThanSeconds);
}

std::unique_ptr<WindowsReplacementFile> WindowsReplacementFile::Begin(const std::string& path) {
  if (path.empty()) {
    throw RunFailure(kBadFileName, "empty path");
  }
  const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      throw RunFailure(kPathFileAccess, "\"" + path + "\" is a directory");
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      throw RunFailure(kPathFileAccess,
                       "\"" + path + "\" is a link (a reparse point), which is never followed");
    }
  } else if (const DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND) {
    ThrowWindowsFailure(error, path, "look up");
  }

  const std::string prefix = ReplacementPrefixOf(path);
  RemoveStaleTemporaries(prefix, path, kDeadRunSeconds);
  for (int attempt = 0; attempt < replacement_names::kNameAttempts; ++attempt) {
    std::string temporary = prefix + std::string(replacement_names::kNewTag) + UniqueSuffix();
    // No sharing at all, until it is renamed through this handle: no other
    // process can open, move or delete a live run's temporary file.
    UniqueHandle handle(::CreateFileW(WidePath(temporary).c_str(), GENERIC_WRITE | DELETE, 0,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle.valid()) {
      return std::unique_ptr<WindowsReplacementFile>(
          new WindowsReplacementFile(std::move(handle), std::move(temporary), path, prefix));
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      ThrowWindowsFailure(error, temporary, "create");
    }
  }
  ThrowWindowsFailure(ERROR_FILE_EXISTS, prefix, "find a free temporary name");
}

// The buffer's callback holds `this`, so the object must stay at one address; Begin hands it out
// behind a unique_ptr.
WindowsReplacementFile::WindowsReplacementFile(UniqueHandle handle, std::string temporaryPath,
                                               std::string targetPath, std::string prefix)
    : handle_(std::move(handle)),
      temporaryPath_(std::move(temporaryPath)),
      targetPath_(std::move(targetPath)),
      prefix_(std::move(prefix)),
      buffer_([this](std::string_view bytes) { WriteOut(bytes); }) {}

WindowsReplacementFile::~WindowsReplacementFile() {
  keptHandle_.Reset();
  if (!installed_) {
    if (handle_.valid()) {
      // Deleted as its only handle closes.
      FILE_DISPOSITION_INFO gone{};
      gone.DeleteFile = TRUE;
      ::SetFileInformationByHandle(handle_.get(), FileDispositionInfo, &gone, sizeof gone);
      handle_.Reset();
    }
    if (kept_ == Kept::kAside) {
      ::MoveFileExW(WidePath(keptPath_).c_str(), WidePath(targetPath_).c_str(),
                    MOVEFILE_WRITE_THROUGH);
    } else if (kept_ == Kept::kLink) {
      ::DeleteFileW(WidePath(keptPath_).c_str());
    }
  }
}

void WindowsReplacementFile::Write(std::string_view bytes) {
  if (sealed_ || !handle_.valid()) {
    throw RunFailure(kInternalError, "write to \"" + targetPath_ + "\" after its seal");
  }
  buffer_.Write(bytes);
}

void WindowsReplacementFile::WriteOut(std::string_view bytes) {
  while (!bytes.empty()) {
    // The cap keeps the length within a DWORD; the loop carries on after a partial write.
    const auto want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), WriteBuffer::kSize));
    DWORD written = 0;
    if (!::WriteFile(handle_.get(), bytes.data(), want, &written, nullptr)) {
      ThrowWindowsFailure(::GetLastError(), temporaryPath_, "write");
    }
    // A successful write of no bytes would loop for ever, so it is reported as a full disk.
    if (written == 0) {
      ThrowWindowsFailure(ERROR_DISK_FULL, temporaryPath_, "write");
    }
    bytes.remove_prefix(written);
  }
}

std::string WindowsReplacementFile::Seal() {
  if (sealed_ || !handle_.valid()) {
    throw RunFailure(kInternalError, "\"" + targetPath_ + "\" sealed twice");
  }
  buffer_.Flush();
  if (!::FlushFileBuffers(handle_.get())) {
    ThrowWindowsFailure(::GetLastError(), temporaryPath_, "flush");
  }
  // The file stays open, unshared, until Install renames it through the handle.
  sealed_ = true;
  return {};
}

void WindowsReplacementFile::KeepOld() {
  if (!sealed_ || kept_ != Kept::kNothing || installed_) {
    throw RunFailure(kInternalError, "\"" + targetPath_ + "\" kept out of order");
  }
  // Time has passed since Begin looked, so the target is checked again before it is linked or
  // moved.
  const DWORD attributes = ::GetFileAttributesW(WidePath(targetPath_).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
      // With no old file kept_ stays kNothing, which later tells PutBack to delete the installed
      // file instead of restoring one.
      return;
    }
    ThrowWindowsFailure(error, targetPath_, "look up");
  }
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    throw RunFailure(kPathFileAccess,
                     "\"" + targetPath_ + "\" changed while the bulletins were written");
  }
  for (int attempt = 0; attempt < replacement_names::kNameAttempts; ++attempt) {
    std::string kept = prefix_ + std::string(replacement_names::kOldTag) + UniqueSuffix();
    // A link leaves the target under its own name until Install replaces it; the fallback below
    // leaves that name empty for a while.
    if (::CreateHardLinkW(WidePath(kept).c_str(), WidePath(targetPath_).c_str(), nullptr)) {
      kept_ = Kept::kLink;
    } else if (const DWORD error = ::GetLastError();
               error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
      continue;
    } else if (::MoveFileExW(WidePath(targetPath_).c_str(), WidePath(kept).c_str(),
                             MOVEFILE_WRITE_THROUGH)) {
      // A volume without hard links: the old file itself steps aside.
      kept_ = Kept::kAside;
    } else {
      DWORD moveError = ::GetLastError();
      if (moveError == ERROR_ACCESS_DENIED) {
        moveError = WhyRenameRefused(targetPath_);
      }
      ThrowWindowsFailure(moveError, targetPath_, "keep the old file before replacing");
    }
    keptPath_ = std::move(kept);
    return;
  }
  ThrowWindowsFailure(ERROR_FILE_EXISTS, prefix_, "find a free name to keep the old file");
}

void WindowsReplacementFile::Install() {
  if (!sealed_ || installed_ || !handle_.valid()) {
    throw RunFailure(kInternalError, "\"" + targetPath_ + "\" installed out of order");
  }
  // Renamed through its own handle, the only one it has ever had.
  const DWORD full = ::GetFullPathNameW(WidePath(targetPath_).c_str(), 0, nullptr, nullptr);
  std::wstring target(full, L'\0');
  if (full == 0 ||
      ::GetFullPathNameW(WidePath(targetPath_).c_str(), full, target.data(), nullptr) == 0) {
    ThrowWindowsFailure(::GetLastError(), targetPath_, "replace");
  }
  target.resize(target.find(L'\0'));
  const std::size_t nameBytes = target.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(nameBytes);
  std::copy(target.begin(), target.end(), rename->FileName);
  rename->FileName[target.size()] = L'\0';
  if (!::SetFileInformationByHandle(handle_.get(), FileRenameInfo, rename,
                                    static_cast<DWORD>(buffer.size()))) {
    DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED) {
      error = WhyRenameRefused(targetPath_);
    }
    ThrowWindowsFailure(error, targetPath_, "replace");
  }
  installed_ = true;
  if (!::CloseHandle(handle_.Release())) {
    ThrowWindowsFailure(::GetLastError(), targetPath_, "close");
  }
  if (kept_ == Kept::kNothing) {
    return;
  }
  // The kept old file is marked as this run's only now: any handle on it before
  // would have kept the new file from taking the target's name. Shared every
  // way, so it can still be put back or dropped.
  keptHandle_ = UniqueHandle(::CreateFileW(WidePath(keptPath_).c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!keptHandle_.valid() || !LockMark(keptHandle_.get(), 0, 1)) {
    const DWORD error = ::GetLastError();
    throw RunFailure(kPathFileAccess, ShownPath(keptPath_) +
                                          ": lock the kept old file, which marks it as this "
                                          "run's (system error " +
                                          std::to_string(error) + ")");
  }
}

void WindowsReplacementFile::PutBack() {
  keptHandle_.Reset();
  if (kept_ == Kept::kLink && !installed_) {
    // The old file never left its name. The extra link cannot go while another
    // process holds the file without delete sharing: the destructor tries again.
    if (!::DeleteFileW(WidePath(keptPath_).c_str())) {
      return;
    }
  } else if (kept_ != Kept::kNothing) {
    if (!Move(keptPath_, targetPath_)) {
      ThrowWindowsFailure(::GetLastError(), targetPath_, "put back the old file");
    }
  } else if (installed_) {
    if (!::DeleteFileW(WidePath(targetPath_).c_str())) {
      ThrowWindowsFailure(::GetLastError(), targetPath_, "remove the new file");
    }
  }
  kept_ = Kept::kNothing;
  if (installed_) {
    installed_ = false;
    temporaryPath_.clear();
  }
}

void WindowsReplacementFile::DropOld() {
  keptHandle_.Reset();
  if (kept_ != Kept::kNothing) {
    ::DeleteFileW(WidePath(keptPath_).c_str());
    kept_ = Kept::kNothing;
  }
}

}  // namespace podium
