/*
 * Measures available memory in bytes by reading /proc/meminfo into a stack buffer and parsing one
 * line of it. If the file or the line gives no usable figure, Measure turns to sysconf's count of
 * free pages.
 */
#include "platform/posix/memory_gauge.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <limits>

#include "platform/posix/fd.h"

namespace podium {

namespace {

// MemAvailable is the third line; the whole file is about 1.5 KiB.
constexpr std::size_t kMeminfoBytes = 4096;

std::optional<std::uint64_t> ReadMemAvailable() {
  UniqueFd fd(::open("/proc/meminfo", O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) {
    return std::nullopt;
  }
  std::array<char, kMeminfoBytes> text{};
  const ssize_t length = ::read(fd.get(), text.data(), text.size());
  if (length <= 0) {
    return std::nullopt;
  }
  return ParseMemAvailable(std::string_view(text.data(), static_cast<std::size_t>(length)));
}

std::uint64_t FreePhysicalBytes() {
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  // sysconf gives -1 for a value it cannot tell; that becomes 0 here instead of a huge unsigned
  // product.
  if (pages <= 0 || pageSize <= 0) {
    return 0;
  }
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace

std::optional<std::uint64_t> ParseMemAvailable(std::string_view meminfo) {
  constexpr std::string_view kLabel = "MemAvailable:";
  std::size_t at = meminfo.find(kLabel);
  // A match counts only at the start of the text or just after a newline, so "XMemAvailable: 1 kB"
  // is passed over and the search goes on one character later.
  while (at != std::string_view::npos && at != 0 && meminfo[at - 1] != '\n') {
    at = meminfo.find(kLabel, at + 1);
  }
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  at += kLabel.size();
  while (at < meminfo.size() && meminfo[at] == ' ') {
    ++at;
  }
  // The largest count whose product with 1024 still fits in 64 bits.
  constexpr std::uint64_t kMaxKibibytes = std::numeric_limits<std::uint64_t>::max() / 1024;
  std::uint64_t kibibytes = 0;
  std::size_t digits = 0;
  for (; at < meminfo.size() && meminfo[at] >= '0' && meminfo[at] <= '9'; ++at, ++digits) {
    const auto digit = static_cast<std::uint64_t>(meminfo[at] - '0');
    // Tested before the multiplication, so neither this step nor the final conversion to bytes can
    // wrap.
    if (kibibytes > (kMaxKibibytes - digit) / 10) {
      return std::nullopt;
    }
    kibibytes = kibibytes * 10 + digit;
  }
  if (digits == 0) {
    return std::nullopt;
  }
  return kibibytes * 1024;
}

std::optional<std::uint64_t> PosixMemoryGauge::Measure() {
  // A failed reading and a figure of zero both lead to the fallback.
  const std::uint64_t available = ReadMemAvailable().value_or(0);
  return available != 0 ? available : FreePhysicalBytes();
}

}  // namespace podium
