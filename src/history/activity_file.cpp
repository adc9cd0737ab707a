#include "history/activity_file.h"

#include <charconv>
#include <cstdio>
#include <system_error>

#include "platform/run_failure.h"

namespace podium {

namespace {

// Ten years of lines are well under this; a longer file is not one of ours.
constexpr std::uint64_t kLongestFile = 8 * 1024 * 1024;
constexpr std::size_t kFieldCount = 12;

[[noreturn]] void Damaged(const std::string& path, const std::string& what) {
  throw RunFailure(kPathFileAccess, path + ": damaged activity file: " + what);
}

template <class Number>
bool ReadWhole(std::string_view text, Number& out) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) {
    return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc{} && end == text.data() + text.size();
}

bool ReadSigned(std::string_view text, std::int64_t& out) {
  const bool negative = text.starts_with('-');
  std::uint64_t magnitude = 0;
  if (!ReadWhole(negative ? text.substr(1) : text, magnitude) || (negative && magnitude == 0) ||
      magnitude > (std::uint64_t{1} << 62)) {
    return false;
  }
  out = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

bool ReadBytes(std::string_view text, double& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') {
    return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc{} && end == text.data() + text.size() && out >= 0 && out < 1e300;
}

bool ReadDate(std::string_view text, CalendarDate& date) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
    return false;
  }
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (text[i] < '0' || text[i] > '9') {
      return false;
    }
  }
  auto digits = [&](std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  date = {digits(0, 4), digits(5, 2), digits(8, 2)};
  return IsValidDate(date);
}

// One night's line without its LF; false when it is not one.
bool ReadNight(std::string_view line, ActivityNight& night) {
  std::array<std::string_view, kFieldCount> fields;
  std::size_t count = 0;
  while (true) {
    const std::size_t blank = line.find(' ');
    if (count == kFieldCount) {
      return false;
    }
    fields[count++] = line.substr(0, blank);
    if (blank == std::string_view::npos) {
      break;
    }
    line.remove_prefix(blank + 1);
  }
  return count == kFieldCount && ReadDate(fields[0], night.date) &&
         ReadWhole(fields[1], night.infoRecords) && ReadWhole(fields[2], night.infoLive) &&
         ReadWhole(fields[3], night.usersRecords) && ReadWhole(fields[4], night.usersLive) &&
         ReadWhole(fields[5], night.calls) && ReadWhole(fields[6], night.uploads) &&
         ReadWhole(fields[7], night.downloads) && ReadBytes(fields[8], night.uploadBytes) &&
         ReadBytes(fields[9], night.downloadBytes) && ReadSigned(fields[10], night.messagesRead) &&
         ReadSigned(fields[11], night.messagesLeft) && night.infoLive <= night.infoRecords &&
         night.usersLive <= night.usersRecords;
}

std::string BytesText(double bytes) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, bytes);
  return std::string(text, result.ptr);
}

}  // namespace

std::string IsoDate(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year % 10000, date.month % 100,
                date.day % 100);
  return text;
}

ActivityNights ReadActivityFile(FileSystem& files, const std::string& path) {
  std::unique_ptr<ReadFile> file = files.OpenReadIfExists(path);
  if (!file) {
    return {};
  }
  const std::uint64_t length = file->Length();
  if (length > kLongestFile) {
    Damaged(path, "longer than ten years of nights");
  }
  std::string text(static_cast<std::size_t>(length), '\0');
  if (file->ReadAt(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size())) !=
      text.size()) {
    Damaged(path, "it became shorter while it was read");
  }
  const std::size_t first = text.find('\n');
  if (first == std::string::npos ||
      !std::string_view(text).substr(0, first).starts_with("PodiumActivity ")) {
    throw RunFailure(kPathFileAccess, path + ": not a Podium activity file");
  }
  if (std::string_view(text).substr(0, first) != kActivityMagic) {
    throw RunFailure(kPathFileAccess, path + ": activity file of another format version: " +
                                          text.substr(0, std::min<std::size_t>(first, 40)));
  }
  ActivityNights nights;
  std::size_t at = first + 1;
  long lineNumber = 1;
  while (at < text.size()) {
    ++lineNumber;
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      Damaged(path, "line " + std::to_string(lineNumber) + " is cut short");
    }
    ActivityNight night;
    if (!ReadNight(std::string_view(text).substr(at, end - at), night)) {
      Damaged(path, "line " + std::to_string(lineNumber) + " is not a night's totals");
    }
    if (!nights.empty() && DayNumber(night.date) <= DayNumber(nights.back().date)) {
      Damaged(path, "line " + std::to_string(lineNumber) + " is not after the night before it");
    }
    nights.push_back(night);
    at = end + 1;
  }
  return nights;
}

ActivityNights WithNight(const ActivityNights& nights, const ActivityNight& tonight) {
  const std::int64_t today = DayNumber(tonight.date);
  CalendarDate tenYearsBefore = tonight.date;
  tenYearsBefore.year -= 10;
  if (!IsValidDate(tenYearsBefore)) {  // 29 February
    tenYearsBefore.day = 28;
  }
  const std::int64_t oldest = DayNumber(tenYearsBefore);
  ActivityNights kept;
  bool placed = false;
  for (const ActivityNight& night : nights) {
    const std::int64_t day = DayNumber(night.date);
    if (day <= oldest) {
      continue;
    }
    if (!placed && day >= today) {
      kept.push_back(tonight);
      placed = true;
    }
    if (day != today) {
      kept.push_back(night);
    }
  }
  if (!placed) {
    kept.push_back(tonight);
  }
  return kept;
}

std::string ActivityText(const ActivityNights& nights) {
  std::string text(kActivityMagic);
  text += '\n';
  for (const ActivityNight& n : nights) {
    text += IsoDate(n.date);
    for (std::uint64_t count : {n.infoRecords, n.infoLive, n.usersRecords, n.usersLive, n.calls,
                                n.uploads, n.downloads}) {
      text += ' ' + std::to_string(count);
    }
    text += ' ' + BytesText(n.uploadBytes) + ' ' + BytesText(n.downloadBytes);
    text += ' ' + std::to_string(n.messagesRead) + ' ' + std::to_string(n.messagesLeft);
    text += '\n';
  }
  return text;
}

}  // namespace podium
