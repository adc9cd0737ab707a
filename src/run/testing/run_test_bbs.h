#pragma once

// A small BBS in memory for the run's in-process tests: podium.cfg, the BBS data
// file, header and footer files, and USERS and USERS.INF records made by the
// same record encoders as the test-BBS generator.

#include <algorithm>
#include <string>
#include <vector>

#include "bbsdata/record_layout.h"
#include "bbsdata/testing/record_encoding.h"
#include "platform/testing/doubles.h"

namespace podium::testing {

using namespace podium::layout;

struct TestUser {
  std::string name;  // stored form: capitals, padded to 25
  std::string city = "ANYTOWN, USA";
  int timesOn = 0;
  int uploads = 0;
  int downloads = 0;
  double uploadBytes = 0;
  double downloadBytes = 0;
  int securityLevel = 10;
  char deleteFlag = 'N';
  std::string lastDateOn = "961130";
  std::string lastTimeOn = "21:47";
};

struct TestInfoUser {
  std::string name;
  std::int32_t messagesRead = 0;
  std::int32_t messagesLeft = 0;
};

inline std::string UsersFile(const std::vector<TestUser>& users) {
  std::string file;
  for (const TestUser& user : users) {
    UserRecord record;
    record.name = FieldText<kNameWidth>(user.name);
    record.city = FieldText<kCityWidth>(user.city);
    record.lastDateOn = FieldText<kLastDateOnWidth>(user.lastDateOn);
    record.lastTimeOn = FieldText<kLastTimeOnWidth>(user.lastTimeOn);
    record.securityLevel = static_cast<std::uint8_t>(user.securityLevel);
    record.timesOn = static_cast<std::uint16_t>(user.timesOn);
    record.uploads = static_cast<std::uint16_t>(user.uploads);
    record.downloads = static_cast<std::uint16_t>(user.downloads);
    record.downloadBytes = user.downloadBytes;
    record.uploadBytes = user.uploadBytes;
    record.deleteFlag = static_cast<std::uint8_t>(user.deleteFlag);
    std::string bytes(kUsersRecordLength, '\0');
    EncodeUserFields(record, BytesOf(bytes));
    file += bytes;
  }
  return file;
}

inline std::string InfoFile(const std::vector<TestInfoUser>& users, int tpaCount = 0,
                            std::int32_t recordLength = 64) {
  const auto sections = static_cast<std::size_t>(std::max(tpaCount, 0));
  std::string file(kInfoHeaderLength + kTpaSectionLength * sections, '\0');
  EncodeInfoHeader(static_cast<std::int16_t>(tpaCount), recordLength, BytesOf(file));
  for (const TestInfoUser& user : users) {
    std::string record(static_cast<std::size_t>(std::max(recordLength, 0)), '\0');
    EncodeInfoUserFields(FieldText<kInfoNameWidth>(user.name), user.messagesRead, user.messagesLeft,
                         BytesOf(record));
    file += record;
  }
  return file;
}

// The 24 lines of podium.cfg, CR LF ended, for a BBS laid out in one directory.
struct TestConfig {
  std::string sysop = "Joe Sysop";
  std::vector<std::string> excluded = {"", "", "", "", ""};
  std::string users = "USERS";
  std::string info = "USERS.INF";
  std::string bull = "BULLETIN";
  std::string slToExc = "100";
  std::string topCount = "10";

  std::string Text() const {
    const std::vector<std::string> lines = {
        "Stats",     "Line two", sysop,         "@X0F",      "@X07",      "@X0E",
        "@X07",      "@X0B",     excluded[0],   excluded[1], excluded[2], excluded[3],
        excluded[4], users,      "HEAD",        "FOOT",      "CALLER",    "DOWNHEAD",
        "READHEAD",  bull,       "PCBOARD.DAT", info,        slToExc,     topCount};
    std::string text;
    for (const std::string& line : lines) {
      text += line + "\r\n";
    }
    return text;
  }
};

inline void InstallBbs(MemoryFileSystem& files, const TestConfig& config,
                       const std::vector<TestUser>& users,
                       const std::vector<TestInfoUser>& infoUsers) {
  files.files["podium.cfg"] = config.Text();
  std::string dat;
  for (int line = 1; line <= 96; ++line) {
    dat += (line == 94 ? std::string("The Test BBS") : "line " + std::to_string(line)) + "\r\n";
  }
  files.files["PCBOARD.DAT"] = dat;
  for (const char* header : {"HEAD", "FOOT", "CALLER", "DOWNHEAD", "READHEAD"}) {
    files.files[header] = std::string(header) + " text\r\n";
  }
  files.files[config.users] = UsersFile(users);
  files.files[config.info] = InfoFile(infoUsers);
}

// The BBS with no users, for a test that puts its own USERS and USERS.INF bytes.
inline void InstallBbs(MemoryFileSystem& files, const TestConfig& config) {
  InstallBbs(files, config, std::vector<TestUser>{}, std::vector<TestInfoUser>{});
}

}  // namespace podium::testing
