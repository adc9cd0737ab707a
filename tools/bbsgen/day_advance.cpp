#include "day_advance.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "bbsdata/little_endian.h"
#include "bbsdata/mbf_double.h"
#include "bbsdata/record_layout.h"
#include "text_files.h"

namespace bbsgen {

namespace {

namespace fs = std::filesystem;
namespace le = podium::little_endian;
using namespace podium::layout;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// What one user does today. Every field is what the day adds.
struct Activity {
  int calls = 0;
  int uploads = 0;
  int downloads = 0;
  double uploadBytes = 0;
  double downloadBytes = 0;
  std::int64_t read = 0;
  std::int64_t left = 0;
  int hour = 0;
  int minute = 0;
};

// The day's activity of every user, from the seed and the day: each user has a
// habit of calling that stays from day to day (a few call nearly every day,
// most seldom), and the day decides the rest. Only mt19937_64 is used, no
// library distribution, so every platform makes the same days.
class DayOfCalls {
 public:
  // The date becomes one number, 2027-01-01 giving 20270101. The multiplier is odd, so even with
  // the product wrapping at 64 bits two dates never collapse into the same generator seed.
  DayOfCalls(std::uint64_t seed, const Day& day)
      : seed_(seed),
        random_(seed ^ (0x9E3779B97F4A7C15ull *
                        static_cast<std::uint64_t>(day.year * 10000 + day.month * 100 + day.day))) {
  }

  // What user k does today: nothing on most days, the more often the higher
  // his habit.
  Activity For(long k) {
    if (Unit() >= Habit(k)) {
      return Activity{};
    }
    return Called();
  }

  // What a user who calls today does.
  Activity Called() {
    Activity a;
    a.calls = 1 + static_cast<int>(Below(3));
    if (Unit() < 0.3) {
      a.uploads = 1 + static_cast<int>(Below(3));
      for (int i = 0; i < a.uploads; ++i)
        a.uploadBytes += static_cast<double>(10'000 + Below(5'000'000));
    }
    if (Unit() < 0.6) {
      a.downloads = 1 + static_cast<int>(Below(8));
      for (int i = 0; i < a.downloads; ++i) {
        a.downloadBytes += static_cast<double>(5'000 + Below(8'000'000));
      }
    }
    a.read = static_cast<std::int64_t>(Below(61));
    a.left = static_cast<std::int64_t>(Below(6));
    a.hour = static_cast<int>(Below(24));
    a.minute = static_cast<int>(Below(60));
    return a;
  }

 private:
  std::uint64_t Below(std::uint64_t bound) { return random_() % bound; }
  // The top 53 bits, as many as a double holds exactly, scaled to 0 up to but not including 1.
  double Unit() { return static_cast<double>(random_() >> 11) * 0x1.0p-53; }
  // The chance that user k calls on a day: from 5% to 65%, the high ones rare.
  double Habit(long k) const {
    // A generator of its own, seeded without the day, gives user k the same habit every day and
    // takes no draw from random_.
    std::mt19937_64 habit(seed_ * 31 + static_cast<std::uint64_t>(k));
    const double u = static_cast<double>(habit() >> 11) * 0x1.0p-53;
    // The cube pushes most users low: u = 0.5 gives 0.05 + 0.6 * 0.125 = 0.125, and the average
    // over all u is 0.05 + 0.15 = 0.2.
    return 0.05 + 0.6 * u * u * u;
  }

  std::uint64_t seed_;
  std::mt19937_64 random_;
};

// grew is what the count really rose by: 65534 + 3 stops at 65535 and grew is 1. The sum is an
// int, so it cannot wrap before it is capped.
std::uint16_t AddCount(std::uint16_t count, int add, long& grew) {
  const int sum = std::min<int>(count + add, std::numeric_limits<std::uint16_t>::max());
  grew = sum - count;
  return static_cast<std::uint16_t>(sum);
}

std::int32_t AddMessages(std::int32_t count, std::int64_t add, std::int64_t& grew) {
  const std::int64_t sum =
      std::min<std::int64_t>(count + add, std::numeric_limits<std::int32_t>::max());
  grew = sum - count;
  return static_cast<std::int32_t>(sum);
}

void AddBytes(std::span<std::uint8_t> record, std::size_t offset, double add, double& grew) {
  podium::MbfDouble stored;
  std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(offset), stored.size(), stored.begin());
  const double before = podium::MbfToDouble(stored);
  const podium::MbfDouble after = podium::DoubleToMbf(before + add);
  std::copy(after.begin(), after.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
  // Taken from what the stored bytes read as, not from add: at a total near 1e38 a few million
  // bytes vanish in rounding and grew is 0.
  grew = podium::MbfToDouble(after) - before;
}

void PutText(std::span<std::uint8_t> record, std::size_t offset, const std::string& text) {
  le::CheckField(record.size(), offset, text.size());
  std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::string Figure(double value) {
  char text[40];
  // 17 significant digits are enough for a reader to get the same double back.
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// A file changed in place, a block of records at a time.
class RecordFile {
 public:
  explicit RecordFile(const fs::path& path) : path_(path) {
    if (!fs::is_regular_file(path)) {
      throw std::runtime_error(path.string() + " is missing: advance a BBS that bbsgen wrote");
    }
    // in with out neither truncates the file nor creates a missing one.
    file_.open(path, std::ios::binary | std::ios::in | std::ios::out);
    Check();
  }
  std::uint64_t Length() const { return fs::file_size(path_); }
  void Read(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    // The seek also makes it legal to switch between reading and writing on one stream. A read cut
    // short by the end of the file sets the error that Check throws on; an empty span reads
    // nothing and passes.
    file_.seekg(static_cast<std::streamoff>(offset));
    file_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Check();
  }
  void Write(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    file_.seekp(static_cast<std::streamoff>(offset));
    file_.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    Check();
  }
  void Close() {
    file_.close();
    Check();
  }

 private:
  void Check() {
    if (!file_) {
      throw std::runtime_error("cannot change " + path_.string());
    }
  }
  fs::path path_;
  std::fstream file_;
};

struct InfoShape {
  std::uint64_t first;  // offset of user record 1
  std::uint64_t length;
  std::uint64_t count;
};

InfoShape ShapeOf(RecordFile& info, const fs::path& path) {
  std::array<std::uint8_t, kInfoHeaderLength> header{};
  if (info.Length() < header.size()) {
    throw std::runtime_error(path.string() + " has no header");
  }
  info.Read(0, header);
  const std::int16_t tpas = le::LoadI16(header, kTpaCountOffset);
  const std::int32_t length = le::LoadI32(header, kRecordLengthOffset);
  // Tested before length is made unsigned and used as a divisor below.
  if (tpas < 0 || tpas > 12 || length < InfoBlockLength(tpas)) {
    throw std::runtime_error(path.string() + ": a header of " + std::to_string(tpas) +
                             " TPA sections and records of " + std::to_string(length) +
                             " bytes holds no user records to advance");
  }
  const std::uint64_t first =
      kInfoHeaderLength + kTpaSectionLength * static_cast<std::uint64_t>(tpas);
  const std::uint64_t size = info.Length();
  // A file that ends before the first record counts none, where the unsigned difference would
  // wrap; an incomplete last record is left out by the division.
  return InfoShape{first, static_cast<std::uint64_t>(length),
                   size < first ? 0 : (size - first) / static_cast<std::uint64_t>(length)};
}

// AddCount and AddBytes fill the local figures with the real growth, so the increments line tells
// what the record gained, not what the Activity asked for. It is written even when every count was
// already at its top.
void AdvanceUser(std::span<std::uint8_t> record, const Activity& a, const char* date,
                 std::uint64_t k, std::ostream* increments) {
  long calls = 0, uploads = 0, downloads = 0;
  double uploadBytes = 0, downloadBytes = 0;
  le::StoreU16(record, kTimesOnOffset,
               AddCount(le::LoadU16(record, kTimesOnOffset), a.calls, calls));
  le::StoreU16(record, kUploadsOffset,
               AddCount(le::LoadU16(record, kUploadsOffset), a.uploads, uploads));
  le::StoreU16(record, kDownloadsOffset,
               AddCount(le::LoadU16(record, kDownloadsOffset), a.downloads, downloads));
  AddBytes(record, kUploadBytesOffset, a.uploadBytes, uploadBytes);
  AddBytes(record, kDownloadBytesOffset, a.downloadBytes, downloadBytes);
  char time[8];
  std::snprintf(time, sizeof time, "%02d:%02d", a.hour, a.minute);
  PutText(record, kLastDateOnOffset, date);
  PutText(record, kLastTimeOnOffset, time);
  if (increments) {
    *increments << "users " << k << ' ' << calls << ' ' << uploads << ' ' << downloads << ' '
                << Figure(uploadBytes) << ' ' << Figure(downloadBytes) << '\n';
  }
}

void AdvanceInfo(std::span<std::uint8_t> record, const Activity& a, std::uint64_t k,
                 std::ostream* increments) {
  std::int64_t read = 0, left = 0;
  le::StoreI32(record, kMessagesReadOffset,
               AddMessages(le::LoadI32(record, kMessagesReadOffset), a.read, read));
  le::StoreI32(record, kMessagesLeftOffset,
               AddMessages(le::LoadI32(record, kMessagesLeftOffset), a.left, left));
  if (increments) {
    *increments << "info " << k << ' ' << read << ' ' << left << '\n';
  }
}

// The users of USERS who call today beyond their habits, so that at least
// `minCallers` users who are not deleted call: none when enough do, else
// others drawn at random (from `draws`) among the rest who are not deleted.
// `habits` is a copy of the day's generator before its first user, so the
// users who call anyway are found without changing what they do.
std::vector<bool> ExtraCallers(RecordFile& users, std::uint64_t userCount, DayOfCalls habits,
                               std::mt19937_64& draws, long minCallers) {
  std::vector<std::uint64_t> idle;  // 0-based record numbers
  long callers = 0;
  std::vector<std::uint8_t> record(kUsersRecordLength);
  for (std::uint64_t k = 1; k <= userCount; ++k) {
    const bool calls = habits.For(static_cast<long>(k)).calls > 0;
    users.Read((k - 1) * kUsersRecordLength, record);
    if (record[kDeleteFlagOffset] == 'Y') {
      continue;
    }
    if (calls) {
      ++callers;
    } else {
      idle.push_back(k - 1);
    }
  }
  std::vector<bool> extra(static_cast<std::size_t>(userCount));
  for (; callers < minCallers && !idle.empty(); ++callers) {
    const std::size_t pick = static_cast<std::size_t>(draws() % idle.size());
    extra[static_cast<std::size_t>(idle[pick])] = true;
    idle[pick] = idle.back();
    idle.pop_back();
  }
  return extra;
}

}  // namespace

Day ParseDay(const std::string& text) {
  Day day;
  char end = 0;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The order matters: the length is known before text[4] and text[7] are looked at, and the month
  // is in range before it indexes kDays. %c takes a fourth item when anything follows the day, so
  // 3 means the text ended there. 2024-02-29 passes because February gets 28 + 1 days.
  if (text.size() != 10 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &day.year, &day.month, &day.day, &end) != 3 ||
      text[4] != '-' || text[7] != '-' || day.year < 1 || day.month < 1 || day.month > 12 ||
      day.day < 1 ||
      day.day > kDays[day.month - 1] + (day.month == 2 && IsLeapYear(day.year) ? 1 : 0)) {
    throw std::invalid_argument("--advance-day needs a date as yyyy-mm-dd, not \"" + text + "\"");
  }
  return day;
}

void AdvanceOneDay(const std::string& dir, std::uint64_t seed, const Day& day,
                   std::ostream* increments, long minCallers) {
  const fs::path usersPath = fs::path(dir) / kUsersFileName;
  const fs::path infoPath = fs::path(dir) / kInfoFileName;
  RecordFile users(usersPath);
  RecordFile info(infoPath);
  const InfoShape shape = ShapeOf(info, infoPath);
  const std::uint64_t userCount = users.Length() / kUsersRecordLength;
  const std::uint64_t total = std::max(userCount, shape.count);

  char date[8];
  std::snprintf(date, sizeof date, "%02d%02d%02d", day.year % 100, day.month, day.day);
  DayOfCalls calls(seed, day);
  // The extra callers' draws come from a generator of their own, so that a
  // minimum changes nothing for the users who call anyway.
  DayOfCalls extraCalls(seed ^ 0xD1B54A32D192ED03ull, day);
  std::mt19937_64 extraDraws(
      seed ^ 0x8CB92BA72F3D8DD7ull ^
      static_cast<std::uint64_t>(day.year * 10000 + day.month * 100 + day.day));
  const std::vector<bool> extra =
      minCallers > 0 ? ExtraCallers(users, userCount, calls, extraDraws, minCallers)
                     : std::vector<bool>();
  // Blocks of records, so a million users cost a few hundred reads and writes.
  constexpr std::uint64_t kBlock = 1024;
  std::vector<std::uint8_t> usersBlock, infoBlock;
  for (std::uint64_t first = 1; first <= total; first += kBlock) {
    const std::uint64_t last = std::min(total, first + kBlock - 1);
    const std::uint64_t usersIn = userCount < first ? 0 : std::min(last, userCount) - first + 1;
    const std::uint64_t infoIn = shape.count < first ? 0 : std::min(last, shape.count) - first + 1;
    usersBlock.resize(static_cast<std::size_t>(usersIn * kUsersRecordLength));
    infoBlock.resize(static_cast<std::size_t>(infoIn * shape.length));
    const std::uint64_t usersAt = (first - 1) * kUsersRecordLength;
    const std::uint64_t infoAt = shape.first + (first - 1) * shape.length;
    users.Read(usersAt, usersBlock);
    info.Read(infoAt, infoBlock);
    for (std::uint64_t k = first; k <= last; ++k) {
      Activity a = calls.For(static_cast<long>(k));
      if (k <= extra.size() && extra[static_cast<std::size_t>(k - 1)]) {
        a = extraCalls.Called();
      }
      const std::uint64_t i = k - first;
      const auto record =
          i < usersIn
              ? std::span<std::uint8_t>(usersBlock)
                    .subspan(static_cast<std::size_t>(i * kUsersRecordLength), kUsersRecordLength)
              : std::span<std::uint8_t>();
      // A deleted user no longer calls, in either file.
      if (a.calls == 0 || (!record.empty() && record[kDeleteFlagOffset] == 'Y')) {
        continue;
      }
      if (!record.empty()) {
        AdvanceUser(record, a, date, k, increments);
      }
      if (i < infoIn) {
        AdvanceInfo(
            std::span<std::uint8_t>(infoBlock).subspan(static_cast<std::size_t>(i * shape.length),
                                                       static_cast<std::size_t>(shape.length)),
            a, k, increments);
      }
    }
    users.Write(usersAt, usersBlock);
    info.Write(infoAt, infoBlock);
  }
  users.Close();
  info.Close();
}

void AdvanceBbs(const GeneratorOptions& options) {
  const Day day = ParseDay(options.advanceDay.value_or(""));
  if (!options.increments) {
    AdvanceOneDay(options.dir, options.seed, day, nullptr, options.minCallers);
  } else if (*options.increments == "-") {
    AdvanceOneDay(options.dir, options.seed, day, &std::cout, options.minCallers);
  } else {
    std::ofstream out(*options.increments, std::ios::binary | std::ios::trunc);
    if (!out) {
      throw std::runtime_error("cannot write " + *options.increments);
    }
    AdvanceOneDay(options.dir, options.seed, day, &out, options.minCallers);
    out.close();
    if (!out) {
      throw std::runtime_error("cannot write " + *options.increments);
    }
  }
}

}  // namespace bbsgen
