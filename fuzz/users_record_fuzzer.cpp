// The USERS file decoded record by record as the users pass reads it, every
// field checked against the file's own bytes decoded by a plain model of the
// layout: the byte totals through an exact model of the MBF conversion, the
// names through a byte-at-a-time model of the name normalisation (the readers
// do both word-wise). Name normalisation is also tried at every width up to 40.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bbsdata/mbf_double.h"
#include "bbsdata/proper_case_name.h"
#include "bbsdata/record_layout.h"
#include "bbsdata/users_file_reader.h"
#include "fuzz_support.h"
#include "platform/testing/doubles.h"

namespace {

using namespace podium;
using namespace podium::layout;

// The 55-bit mantissa with its leading 1 fits a 64-bit integer; converting that
// to double rounds to nearest, halves to even, as the format asks, and scaling
// by a power of two within the normal range is exact.
double ModelMbf(const std::uint8_t* bytes) {
  const int exponent = bytes[7];
  if (exponent == 0) {
    return 0.0;
  }
  std::uint64_t mantissa = bytes[6] & 0x7F;
  for (int i = 5; i >= 0; --i) {
    mantissa = mantissa << 8 | bytes[i];
  }
  const double magnitude =
      std::ldexp(static_cast<double>((std::uint64_t{1} << 55) | mantissa), exponent - 129 - 55);
  return (bytes[6] & 0x80) != 0 ? -magnitude : magnitude;
}

bool SameDouble(double a, double b) { return a == b && std::signbit(a) == std::signbit(b); }

void ModelProperCase(std::string& name) {
  for (char& c : name) {
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const auto capital = [](char& c) {
    c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  };
  if (name.empty()) {
    return;
  }
  capital(name[0]);
  const std::size_t used = name.find_last_not_of(' ') + 1;  // 0 for blanks only
  const std::size_t blank = name.find(' ');
  if (blank < used && blank + 1 < name.size()) {
    capital(name[blank + 1]);
  }
}

std::uint16_t U16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

void CheckMbf(const std::uint8_t* stored, double decoded) {
  fuzz::Require(SameDouble(decoded, ModelMbf(stored)), "an MBF total differs from the model");
  fuzz::Require(std::isfinite(decoded), "an MBF total is not finite");
  // Every double below 2^127 has an exact encoding that decodes to itself.
  if (std::fabs(decoded) < std::ldexp(1.0, 127)) {
    const double again = MbfToDouble(DoubleToMbf(decoded));
    fuzz::Require(again == decoded, "an MBF total does not survive encoding");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = fuzz::Bytes(data, size);
  testing::MemoryFileSystem files;
  files.files["USERS"] = file;
  UsersFileReader reader(files, "USERS");
  fuzz::Require(reader.recordCount() == static_cast<float>(static_cast<double>(size) / 400.0),
                "the record count is not the length / 400 in single precision");

  // One record past the count too: bytes beyond the end read as zero.
  for (long n = 1; n <= static_cast<long>(reader.recordCount()) + 1; ++n) {
    const UserRecord user = reader.Read(n);
    std::vector<std::uint8_t> raw(kUsersRecordLength, 0);
    const std::size_t start = static_cast<std::size_t>(n - 1) * kUsersRecordLength;
    if (start < size) {
      std::copy_n(data + start, std::min(kUsersRecordLength, size - start), raw.begin());
    }
    const auto text = [&](std::size_t offset, std::size_t width) {
      return std::string(reinterpret_cast<const char*>(raw.data()) + offset, width);
    };
    fuzz::Require(std::string(user.nameText()) == text(kNameOffset, kNameWidth), "name");
    fuzz::Require(std::string(user.cityText()) == text(kCityOffset, kCityWidth), "city");
    fuzz::Require(std::string(user.lastDateOn.data(), kLastDateOnWidth) ==
                      text(kLastDateOnOffset, kLastDateOnWidth),
                  "last date on");
    fuzz::Require(std::string(user.lastTimeOn.data(), kLastTimeOnWidth) ==
                      text(kLastTimeOnOffset, kLastTimeOnWidth),
                  "last time on");
    fuzz::Require(user.securityLevel == raw[kSecurityLevelOffset], "security level");
    fuzz::Require(user.timesOn == U16(&raw[kTimesOnOffset]), "times on");
    fuzz::Require(user.uploads == U16(&raw[kUploadsOffset]), "uploads");
    fuzz::Require(user.downloads == U16(&raw[kDownloadsOffset]), "downloads");
    fuzz::Require(user.deleteFlag == raw[kDeleteFlagOffset], "delete flag");
    CheckMbf(&raw[kDownloadBytesOffset], user.downloadBytes);
    CheckMbf(&raw[kUploadBytesOffset], user.uploadBytes);

    UserRecord normalised = user;
    ProperCaseName(normalised.name);
    std::string expected(user.nameText());
    ModelProperCase(expected);
    fuzz::Require(std::string(normalised.nameText()) == expected,
                  "a stored name normalises wrongly");
  }

  for (std::size_t width = 1; width <= std::min<std::size_t>(size, 40); ++width) {
    std::string name = file.substr(0, width);
    std::string expected = name;
    ProperCaseName(name);
    ModelProperCase(expected);
    fuzz::Require(name == expected, "a name of some width normalises wrongly");
  }
  return 0;
}
