#include "user_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace bbsgen {

namespace {

// clang-format off
// Code page 437 letters appear as the BBS stores them: capitals are made only
// from a to z, so ü (0x81), é (0x82), ä (0x84) and ö (0x94) stay small, and Ä
// (0x8E) and Ö (0x99) come only as typed. (A literal is split where a letter
// after an escape would read as a hex digit.)
constexpr std::array<std::string_view, 32> kFirstNames = {
    "JOHN", "MARY", "JAMES", "LINDA", "ROBERT", "SUSAN", "MICHAEL", "KAREN",
    "DAVID", "NANCY", "WILLIAM", "BETTY", "RICHARD", "HELEN", "THOMAS", "SANDRA",
    "J\x81RGEN", "REN\x82", "BJ\x94RN", "\x8EGIDIUS", "J\x94RG", "AND\x82", "M\x84RTA", "S\x94REN",
    "MARY ANN", "JEAN PAUL", "BOB", "AL", "CHRISTOPHER", "ELIZABETH", "D'ARCY", "JO"};
constexpr std::array<std::string_view, 32> kLastNames = {
    "SMITH", "JOHNSON", "WILLIAMS", "BROWN", "JONES", "MILLER", "DAVIS", "WILSON",
    "ANDERSON", "TAYLOR", "THOMAS", "MOORE", "MARTIN", "JACKSON", "THOMPSON", "WHITE",
    "M\x81LLER", "SCHR\x94" "DER", "B\x82RUB\x82", "H\x84NSEL", "\x99ZT\x81RK", "K\x94NIG", "W\x84GNER", "L\x82VESQUE",
    "VAN DYKE", "O'BRIEN", "MCDONALD", "DE LA CRUZ", "VANDERSTRAETEN-HOLLOWAY", "LI", "NG", "SMITH JR."};
constexpr std::array<std::string_view, 24> kCities = {
    "NEW YORK, NY", "CHICAGO, IL", "HOUSTON, TX", "PHOENIX, AZ", "SEATTLE, WA",
    "SALT LAKE CITY, UT", "DENVER, CO", "BOSTON, MA", "ATLANTA, GA", "MIAMI, FL",
    "M\x81NCHEN", "K\x94LN", "Z\x81RICH", "MONTR\x82" "AL, QC", "G\x94TEBORG", "D\x81SSELDORF",
    "QU\x82" "BEC, QC", "SAARBR\x81" "CKEN", "MALM\x94", "LONDON", "PARIS", "TORONTO, ON", "", "X"};
// Most callers sit at the few levels the SysOp hands out.
constexpr std::array<std::uint8_t, 6> kCommonLevels = {10, 10, 10, 20, 20, 30};
constexpr std::uint8_t kSysopLevel = 110;

// Byte totals from the smallest to the largest the 8-byte format holds, negative
// ones, fractions, and sizes beyond what a 32-bit or 53-bit integer holds.
constexpr std::array<double, 11> kExtremeBytes = {
    1.7e38, -1.7e38, 0x1p-128, -0.5, 1e16, 123'456'789.125, 9'007'199'254'740'992.0,
    0x1.fffffffffffffp126, -1.0, 0.0, 4'294'967'296.0};
constexpr std::array<std::int32_t, 8> kExtremeMessages = {
    -1, 16'777'217, 16'777'216, INT32_MAX, INT32_MIN, 0, -16'777'217, 99'999'999};
constexpr std::array<std::uint16_t, 6> kExtremeCounters = {65535, 32768, 32767, 0, 40'000, 65534};
// clang-format on

template <std::size_t kWidth>
void Fill(std::array<char, kWidth>& field, std::string_view text) {
  field.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), kWidth), field.begin());
}

std::string Capitals(std::string_view text) {
  std::string capitals(text);
  for (char& c : capitals) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return capitals;
}

}  // namespace

UserGenerator::UserGenerator(const GeneratorOptions& options)
    : options_(options),
      random_(options.seed),
      total_(std::max<long>({options.users, options.infoRecords(), 1})) {}

std::uint64_t UserGenerator::Below(std::uint64_t bound) { return (random_() >> 11) % bound; }

double UserGenerator::Unit() { return std::ldexp(static_cast<double>(random_() >> 11), -53); }

long UserGenerator::LogSpread(long highest) {
  // exp of a uniform value: many small numbers, a long tail of big ones.
  const double value = std::exp(Unit() * std::log(static_cast<double>(highest) + 1.0)) - 1.0;
  return std::clamp(static_cast<long>(value), 0L, highest);
}

GeneratedUser UserGenerator::Next(long k) {
  GeneratedUser user;
  Name(user, k);
  Place(user);
  LastCall(user);
  Level(user, k);
  Statistics(user, k);
  return user;
}

void UserGenerator::Name(GeneratedUser& user, long k) {
  if (k == 1) {
    Fill(user.record.name, Capitals(options_.sysop));
    return;
  }
  std::string name(kFirstNames[Below(kFirstNames.size())]);
  if (Chance(0.1)) {  // a middle initial
    name += ' ';
    name += static_cast<char>('A' + Below(26));
  }
  name += ' ';
  name += kLastNames[Below(kLastNames.size())];
  Fill(user.record.name, name);
}

void UserGenerator::Place(GeneratedUser& user) {
  Fill(user.record.city, kCities[Below(kCities.size())]);
}

void UserGenerator::LastCall(GeneratedUser& user) {
  // One draw per statement: the order in which a call's arguments are evaluated
  // is up to the compiler, and the same seed must give the same files whatever
  // compiled bbsgen. This is the order the golden bulletins were made with.
  const int day = static_cast<int>(1 + Below(28));
  const int month = static_cast<int>(1 + Below(12));
  const int year = static_cast<int>(88 + Below(18)) % 100;
  const int minute = static_cast<int>(Below(60));
  const int hour = static_cast<int>(Below(24));
  char date[16];
  char time[16];
  std::snprintf(date, sizeof date, "%02d%02d%02d", year, month, day);
  std::snprintf(time, sizeof time, "%02d:%02d", hour, minute);
  Fill(user.record.lastDateOn, date);
  Fill(user.record.lastTimeOn, time);
}

void UserGenerator::Level(GeneratedUser& user, long k) {
  if (k == 1) {
    user.record.securityLevel = kSysopLevel;
  } else if (Chance(0.85)) {
    user.record.securityLevel = kCommonLevels[Below(kCommonLevels.size())];
  } else {
    user.record.securityLevel = static_cast<std::uint8_t>(Below(256));
  }
  user.record.deleteFlag = Chance(0.03) ? 'Y' : 'N';
}

void UserGenerator::Statistics(GeneratedUser& user, long k) {
  if (options_.ascending) {
    AscendingStatistics(user, k);
  } else {
    RandomStatistics(user);
    if (options_.extremes && Chance(0.2)) {
      ExtremeStatistics(user);
    }
  }
}

void UserGenerator::RandomStatistics(GeneratedUser& user) {
  podium::UserRecord& record = user.record;
  record.timesOn = static_cast<std::uint16_t>(1 + LogSpread(20'000));
  record.downloads =
      static_cast<std::uint16_t>(LogSpread(std::min<long>(5'000, record.timesOn * 20L)));
  record.uploads = Chance(0.6) ? 0 : static_cast<std::uint16_t>(LogSpread(record.downloads));
  // Whole bytes, a few hundred KiB a file on average.
  record.downloadBytes =
      static_cast<double>(record.downloads) * static_cast<double>(1'000 + Below(400'000));
  record.uploadBytes =
      static_cast<double>(record.uploads) * static_cast<double>(1'000 + Below(400'000));
  user.messagesRead = static_cast<std::int32_t>(LogSpread(200'000));
  user.messagesLeft =
      static_cast<std::int32_t>(LogSpread(std::min<long>(20'000, user.messagesRead)));
}

void UserGenerator::ExtremeStatistics(GeneratedUser& user) {
  podium::UserRecord& record = user.record;
  record.timesOn = kExtremeCounters[Below(kExtremeCounters.size())];
  record.uploads = kExtremeCounters[Below(kExtremeCounters.size())];
  record.downloads = kExtremeCounters[Below(kExtremeCounters.size())];
  record.downloadBytes = kExtremeBytes[Below(kExtremeBytes.size())];
  record.uploadBytes = kExtremeBytes[Below(kExtremeBytes.size())];
  user.messagesRead = kExtremeMessages[Below(kExtremeMessages.size())];
  user.messagesLeft = kExtremeMessages[Below(kExtremeMessages.size())];
}

void UserGenerator::AscendingStatistics(GeneratedUser& user, long k) {
  // Ramps over the file: floor(top * k / total) never decreases with k. With
  // --extremes they start negative (where the field is signed) and reach the
  // top of the field's range.
  const double share = static_cast<double>(k) / static_cast<double>(total_);
  const long counterTop = options_.extremes ? 65'535 : 32'767;
  const auto counter = static_cast<std::uint16_t>(std::floor(counterTop * share));
  podium::UserRecord& record = user.record;
  record.timesOn = counter;
  record.uploads = counter;
  record.downloads = counter;
  if (options_.extremes) {
    const double ramp = 2.0 * share - 1.0;         // -1 to 1
    record.downloadBytes = std::ldexp(ramp, 126);  // scaling by a power of two is exact
    record.uploadBytes = std::ldexp(ramp, 126);
    user.messagesRead = static_cast<std::int32_t>(std::floor(ramp * INT32_MAX));
    user.messagesLeft = user.messagesRead;
  } else {
    record.downloadBytes = std::floor(share * 1e10);
    record.uploadBytes = std::floor(share * 1e9);
    user.messagesRead = static_cast<std::int32_t>(std::floor(share * 1e6));
    user.messagesLeft = static_cast<std::int32_t>(std::floor(share * 1e5));
  }
}

}  // namespace bbsgen
