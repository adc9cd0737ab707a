#include "platform/windows/read_file.h"

#include <algorithm>
#include <limits>

#include "platform/run_failure.h"
#include "platform/windows/errors.h"

namespace podium {

namespace {
// The most one ReadFile call is asked for; a DWORD could take more, but a read
// this large is already one call per gigabyte.
constexpr std::size_t kLargestRead = std::size_t{1} << 30;
}  // namespace

UniqueHandle OpenDiskFileForReading(const std::string& path, unsigned long share) {
  if (path.empty()) {
    throw RunFailure(kBadFileName, "\"\"");
  }
  const std::wstring wide = WidePath(path);
  UniqueHandle handle(::CreateFileW(wide.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) {
    ThrowWindowsFailure(::GetLastError(), path, "open");
  }
  if (::GetFileType(handle.get()) != FILE_TYPE_DISK) {
    throw RunFailure(kPathFileAccess, ShownPath(path) + ": not a disk file");
  }
  return handle;
}

WindowsReadFile::WindowsReadFile(UniqueHandle handle, std::string path)
    : handle_(std::move(handle)), path_(std::move(path)) {}

std::uint64_t WindowsReadFile::Length() {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(handle_.get(), &size)) {
    ThrowWindowsFailure(::GetLastError(), path_, "get the size of");
  }
  return size.QuadPart > 0 ? static_cast<std::uint64_t>(size.QuadPart) : 0;
}

// Loops because one call may return less than was asked. For a 10-byte file, 16 bytes asked at
// offset 8 give 2 real bytes, then the end, so 14 zeros are filled in and 2 is returned.
std::size_t WindowsReadFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
  constexpr auto kLastOffset = static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max());
  std::size_t filled = 0;
  // Offsets the system cannot address lie past every file's end: they read as zero.
  while (filled < out.size() && offset <= kLastOffset - filled) {
    const std::uint64_t at = offset + filled;
    const auto want = static_cast<DWORD>(std::min<std::uint64_t>(
        {out.size() - filled, kLastOffset - at, std::uint64_t{kLargestRead}}));
    // At the last addressable offset nothing more can be asked for, and a zero-byte read would
    // make no progress.
    if (want == 0) {
      break;
    }
    OVERLAPPED position{};
    // The 64-bit offset is split in two halves: 0x100000005 becomes Offset 5 and OffsetHigh 1.
    position.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    if (!::ReadFile(handle_.get(), out.data() + filled, want, &got, &position)) {
      const DWORD error = ::GetLastError();
      // A read that starts at or past the end can fail with this error, which is a normal end
      // here.
      if (error == ERROR_HANDLE_EOF) {
        break;
      }
      ThrowWindowsFailure(error, path_, "read");
    }
    if (got == 0) {
      break;
    }
    filled += got;
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(filled), out.end(), std::uint8_t{0});
  return filled;
}

}  // namespace podium
