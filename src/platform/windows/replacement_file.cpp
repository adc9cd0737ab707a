#include "platform/windows/replacement_file.h"

#include <chrono>
#include <cstdint>

#include "platform/run_failure.h"
#include "platform/windows/errors.h"

namespace podium {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kNameAttempts = 100;
// Keeps the temporary name readable and, with its prefix and suffix, within the
// 255 characters a name may have.
constexpr std::size_t kKeptNameLength = 200;

// Six letters and digits that differ from call to call and from process to
// process; CREATE_NEW makes a clash harmless, so they need not be unpredictable.
std::string UniqueSuffix() {
  static std::uint64_t counter = 0;
  std::uint64_t x =
      static_cast<std::uint64_t>(::GetCurrentProcessId()) * 0x9E3779B97F4A7C15u ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (++counter * 0xBF58476D1CE4E5B9u);
  constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(6, 'a');
  for (char& c : suffix) {
    x ^= x >> 31;
    x *= 0x94D049BB133111EBu;
    c = kAlphabet[(x >> 32) % (sizeof kAlphabet - 1)];
  }
  return suffix;
}

// Why a rename over `target` was refused with "access denied": the system says
// that also when another process has the target open without delete sharing,
// which is a file held by a running node (70), not a refusal of access (75).
unsigned long WhyRenameRefused(const std::string& target) {
  UniqueHandle probe(::CreateFileW(WidePath(target).c_str(), DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!probe.valid() && ::GetLastError() == ERROR_SHARING_VIOLATION) {
    return ERROR_SHARING_VIOLATION;
  }
  return ERROR_ACCESS_DENIED;
}

}  // namespace

std::string DirectoryPartOf(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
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
  } else if (const DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND) {
    ThrowWindowsFailure(error, path, "look up");
  }

  const std::string directory = DirectoryPartOf(path);
  const std::string prefix =
      directory + "." + path.substr(directory.size()).substr(0, kKeptNameLength) + ".podium-";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string temporary = prefix + UniqueSuffix();
    UniqueHandle handle(::CreateFileW(WidePath(temporary).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle.valid()) {
      return std::unique_ptr<WindowsReplacementFile>(
          new WindowsReplacementFile(std::move(handle), std::move(temporary), path));
    }
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      ThrowWindowsFailure(error, temporary, "create");
    }
  }
  ThrowWindowsFailure(ERROR_FILE_EXISTS, prefix, "find a free temporary name");
}

WindowsReplacementFile::WindowsReplacementFile(UniqueHandle handle, std::string temporaryPath,
                                               std::string targetPath)
    : handle_(std::move(handle)),
      temporaryPath_(std::move(temporaryPath)),
      targetPath_(std::move(targetPath)) {
  buffer_.reserve(kBufferSize);
}

WindowsReplacementFile::~WindowsReplacementFile() {
  if (!committed_) {
    handle_.Reset();
    ::DeleteFileW(WidePath(temporaryPath_).c_str());
  }
}

void WindowsReplacementFile::Write(std::string_view bytes) {
  if (committed_ || !handle_.valid()) {
    throw RunFailure(kInternalError, "write to \"" + targetPath_ + "\" after its commit");
  }
  if (buffer_.size() + bytes.size() > kBufferSize) {
    Flush();
  }
  if (bytes.size() >= kBufferSize) {
    WriteOut(bytes);
  } else {
    buffer_.append(bytes);
  }
}

void WindowsReplacementFile::Flush() {
  WriteOut(buffer_);
  buffer_.clear();
}

void WindowsReplacementFile::WriteOut(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kBufferSize));
    DWORD written = 0;
    if (!::WriteFile(handle_.get(), bytes.data(), want, &written, nullptr)) {
      ThrowWindowsFailure(::GetLastError(), temporaryPath_, "write");
    }
    if (written == 0) {
      ThrowWindowsFailure(ERROR_DISK_FULL, temporaryPath_, "write");
    }
    bytes.remove_prefix(written);
  }
}

void WindowsReplacementFile::Seal() {
  if (committed_ || !handle_.valid()) {
    throw RunFailure(kInternalError, "\"" + targetPath_ + "\" sealed twice");
  }
  Flush();
  if (!::FlushFileBuffers(handle_.get())) {
    ThrowWindowsFailure(::GetLastError(), temporaryPath_, "flush");
  }
  if (!::CloseHandle(handle_.Release())) {
    ThrowWindowsFailure(::GetLastError(), temporaryPath_, "close");
  }
  sealed_ = true;
}

void WindowsReplacementFile::Commit() {
  if (committed_) {
    throw RunFailure(kInternalError, "\"" + targetPath_ + "\" committed twice");
  }
  if (!sealed_) {
    Seal();
  }
  if (!::MoveFileExW(WidePath(temporaryPath_).c_str(), WidePath(targetPath_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED) {
      error = WhyRenameRefused(targetPath_);
    }
    ThrowWindowsFailure(error, targetPath_, "replace");
  }
  committed_ = true;
}

}  // namespace podium
