/*
 * Replaces a file in steps that can be undone until the old version is dropped. The calls run in
 * the order Begin, Write, Seal, KeepOld, Install, and then DropOld to finish or PutBack to undo.
 * The flags sealed_ and installed_ and the state kept_ record how far a replacement has come; the
 * steps check them to refuse wrong calls, and PutBack and the destructor use them to choose what
 * to undo. Begin also clears what earlier runs left beside the target, working from the same name
 * prefix that the new temporary names use.
 */
#include "platform/windows/replacement_file.h"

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
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  // The probe asks for delete access and shares everything itself, so a sharing violation can only
  // come from another open handle. Any other outcome leaves the first answer, access denied, in
  // place.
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

// Deletes the temporary files of dead runs beside a target: a live run keeps
// its temporary file open without delete sharing, so deleting it fails.
void RemoveStaleTemporaries(const std::string& prefix, const std::string& target) {
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(WidePath(prefix + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return;
  }
  const std::string directory = DirectoryPartOf(prefix);
  std::vector<std::string> names;
  do {
    // Only plain files are candidates: a directory or link with a matching name is left alone.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      continue;
    }
    // The length -1 makes the count include the terminating zero, so a 6-letter single-byte name
    // gives 7 and the string gets 6. A count of 1 or less means an empty name or a failed
    // conversion.
    const int bytes = ::WideCharToMultiByte(CP_ACP, 0, found.cFileName, -1, nullptr, 0, nullptr,
                                            nullptr);
    if (bytes <= 1) {
      continue;
    }
    std::string name(static_cast<std::size_t>(bytes - 1), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, found.cFileName, -1, name.data(), bytes, nullptr, nullptr);
    // Names are only collected here; files are moved and deleted once the search is closed, so the
    // search never runs over a directory this function is changing.
    names.push_back(std::move(name));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  // The search returns bare names, so the directory is cut from the prefix before the lengths are
  // compared.
  const std::string namePrefix = prefix.substr(directory.size());
  for (const std::string& name : names) {
    if (name.size() <= namePrefix.size()) {
      continue;
    }
    const auto leftover = replacement_names::LeftoverOf(std::string_view(name).substr(namePrefix.size()));
    // A name whose remainder is not recognised as a leftover belongs to somebody else and stays.
    if (!leftover) {
      continue;
    }
    const bool kept = *leftover == replacement_names::Leftover::kOld;
    const std::string path = directory + name;
    // The target is looked up again for each kept file. If two are found and the target is
    // missing, the first goes back and the second, now beside an existing target, is deleted. A
    // lookup that fails for another reason does not count as missing.
    if (kept && ::GetFileAttributesW(WidePath(target).c_str()) == INVALID_FILE_ATTRIBUTES &&
        ::GetLastError() == ERROR_FILE_NOT_FOUND) {
      // The old bulletin was moved aside by a run that died before the new one
      // took its place: it goes back.
      ::MoveFileExW(WidePath(path).c_str(), WidePath(target).c_str(), MOVEFILE_WRITE_THROUGH);
      continue;
    }
    ::DeleteFileW(WidePath(path).c_str());
  }
}

}  // namespace

std::string DirectoryPartOf(const std::string& path) {
  // In "C:\PCB\BLT1" the last separator is at index 6, so the first 7 characters, "C:\PCB\", are
  // returned. The colon counts too, which keeps a drive-relative name on its drive.
  const std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

void RemoveStaleTemporariesOf(const std::string& path) {
  const std::string directory = DirectoryPartOf(path);
  RemoveStaleTemporaries(
      directory + replacement_names::Prefix(std::string_view(path).substr(directory.size())),
      path);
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
    // A missing target is fine, since Install creates it. Any other lookup error, such as a
    // missing directory, stops here before a file is made.
    ThrowWindowsFailure(error, path, "look up");
  }

  const std::string directory = DirectoryPartOf(path);
  const std::string prefix =
      directory + replacement_names::Prefix(std::string_view(path).substr(directory.size()));
  RemoveStaleTemporaries(prefix, path);
  for (int attempt = 0; attempt < replacement_names::kNameAttempts; ++attempt) {
    std::string temporary = prefix + std::string(replacement_names::kNewTag) + UniqueSuffix();
    // CREATE_NEW never opens an existing file, and share mode 0 keeps others from opening or
    // deleting this one until Seal closes it.
    UniqueHandle handle(::CreateFileW(WidePath(temporary).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle.valid()) {
      return std::unique_ptr<WindowsReplacementFile>(
          new WindowsReplacementFile(std::move(handle), std::move(temporary), path, prefix));
    }
    const DWORD error = ::GetLastError();
    // Only a name already taken is worth another suffix; other errors would come back on each
    // attempt.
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
  if (!installed_) {
    // The handle must be closed first, because the file was opened without delete sharing and
    // could not be deleted while open.
    handle_.Reset();
    ::DeleteFileW(WidePath(temporaryPath_).c_str());
    // A file moved aside is the only copy under any name and must go back; a link is just a second
    // name and can be deleted. Errors are ignored here, as a destructor must not throw.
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
  // The order matters: the buffer goes to the system first, and only then can the system's own
  // cache be flushed to the disk.
  buffer_.Flush();
  if (!::FlushFileBuffers(handle_.get())) {
    ThrowWindowsFailure(::GetLastError(), temporaryPath_, "flush");
  }
  // The file must be closed to be moved: a file open without delete sharing
  // cannot be renamed, not even by its own process.
  if (!::CloseHandle(handle_.Release())) {
    ThrowWindowsFailure(::GetLastError(), temporaryPath_, "close");
  }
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

// KeepOld must run first, though this is not checked: with nothing kept, PutBack takes the target
// for a newly created file and deletes it.
void WindowsReplacementFile::Install() {
  if (!sealed_ || installed_) {
    throw RunFailure(kInternalError, "\"" + targetPath_ + "\" installed out of order");
  }
  if (!Move(temporaryPath_, targetPath_)) {
    DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED) {
      error = WhyRenameRefused(targetPath_);
    }
    ThrowWindowsFailure(error, targetPath_, "replace");
  }
  installed_ = true;
}

// Undoes KeepOld and, if it ran, Install. A kept file is moved over the target, which also removes
// the new version; with nothing kept, an installed file is deleted. On failure kept_ and
// installed_ stay as they were, so the state still matches the disk.
void WindowsReplacementFile::PutBack() {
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
    // The temporary file became the target and is gone now, so the destructor must have no name
    // left to delete.
    temporaryPath_.clear();
  }
}

// A failed delete is ignored: the target exists, so the next cleanup beside it removes the
// leftover.
void WindowsReplacementFile::DropOld() {
  if (kept_ != Kept::kNothing) {
    ::DeleteFileW(WidePath(keptPath_).c_str());
    kept_ = Kept::kNothing;
  }
}

}  // namespace podium
