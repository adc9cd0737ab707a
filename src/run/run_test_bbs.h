#pragma once

// A small BBS in memory for the run's in-process tests: podium.cfg, the BBS data
// file, header and footer files, and USERS and USERS.INF records built byte by
// byte from the same layout constants the readers use.

#include <cstring>
#include <string>
#include <vector>

#include "bbsdata/mbf_double.h"
#include "bbsdata/record_layout.h"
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
  // Stored as yymmdd: "961130" is shown as 11/30/96 in the callers table.
  std::string lastDateOn = "961130";
  std::string lastTimeOn = "21:47";
};

struct TestInfoUser {
  std::string name;
  std::int32_t messagesRead = 0;
  std::int32_t messagesLeft = 0;
};

inline void PutText(std::string& bytes, std::size_t offset, std::size_t width, const std::string& text) {
  std::string field = text.substr(0, width);
  field.resize(width, ' ');
  bytes.replace(offset, width, field);
}

inline void PutLittleEndian(std::string& bytes, std::size_t offset, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) {
    bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

inline std::string UsersFile(const std::vector<TestUser>& users) {
  std::string file;
  for (const TestUser& user : users) {
    std::string record(kUsersRecordLength, '\0');
    PutText(record, kNameOffset, kNameWidth, user.name);
    PutText(record, kCityOffset, kCityWidth, user.city);
    PutText(record, kLastDateOnOffset, kLastDateOnWidth, user.lastDateOn);
    PutText(record, kLastTimeOnOffset, kLastTimeOnWidth, user.lastTimeOn);
    record[kSecurityLevelOffset] = static_cast<char>(user.securityLevel);
    PutLittleEndian(record, kTimesOnOffset, static_cast<std::uint32_t>(user.timesOn), 2);
    PutLittleEndian(record, kUploadsOffset, static_cast<std::uint32_t>(user.uploads), 2);
    PutLittleEndian(record, kDownloadsOffset, static_cast<std::uint32_t>(user.downloads), 2);
    const MbfDouble down = DoubleToMbf(user.downloadBytes);
    const MbfDouble up = DoubleToMbf(user.uploadBytes);
    std::memcpy(record.data() + kDownloadBytesOffset, down.data(), kMbfWidth);
    std::memcpy(record.data() + kUploadBytesOffset, up.data(), kMbfWidth);
    record[kDeleteFlagOffset] = user.deleteFlag;
    file += record;
  }
  return file;
}

inline std::string InfoFile(const std::vector<TestInfoUser>& users, int tpaCount = 0,
                            std::int32_t recordLength = 64) {
  std::string file(kInfoHeaderLength + kTpaSectionLength * static_cast<std::size_t>(std::max(tpaCount, 0)), '\0');
  PutLittleEndian(file, kTpaCountOffset, static_cast<std::uint32_t>(tpaCount), 2);
  PutLittleEndian(file, kRecordLengthOffset, static_cast<std::uint32_t>(recordLength), 4);
  for (const TestInfoUser& user : users) {
    std::string record(static_cast<std::size_t>(recordLength), '\0');
    PutText(record, kInfoNameOffset, kInfoNameWidth, user.name);
    PutLittleEndian(record, kMessagesReadOffset, static_cast<std::uint32_t>(user.messagesRead), 4);
    PutLittleEndian(record, kMessagesLeftOffset, static_cast<std::uint32_t>(user.messagesLeft), 4);
    file += record;
  }
  return file;
}

// The 24 lines of podium.cfg, CR LF ended, for a BBS laid out in one directory.
struct TestConfig {
  std::string sysop = "Joe Sysop";
  // Must keep five entries, since Text reads indexes 0 to 4 unchecked.
  std::vector<std::string> excluded = {"", "", "", "", ""};
  std::string users = "USERS";
  std::string info = "USERS.INF";
  std::string bull = "BULLETIN";
  std::string slToExc = "100";
  std::string topCount = "10";

  std::string Text() const {
    const std::vector<std::string> lines = {
        "Stats", "Line two", sysop, "@X0F", "@X07", "@X0E", "@X07", "@X0B",
        excluded[0], excluded[1], excluded[2], excluded[3], excluded[4],
        users, "HEAD", "FOOT", "CALLER", "DOWNHEAD", "READHEAD", bull, "PCBOARD.DAT", info,
        slToExc, topCount};
    std::string text;
    for (const std::string& line : lines) {
      text += line + "\r\n";
    }
    return text;
  }
};

inline void InstallBbs(MemoryFileSystem& files, const TestConfig& config,
                       const std::vector<TestUser>& users, const std::vector<TestInfoUser>& infoUsers) {
  files.files["podium.cfg"] = config.Text();
  std::string dat;
  for (int line = 1; line <= 96; ++line) {
    dat += (line == 94 ? std::string("The Test BBS") : "line " + std::to_string(line)) + "\r\n";
  }
  // Files are overwritten by name and others stay, so bulletins from an earlier run remain.
  files.files["PCBOARD.DAT"] = dat;
  for (const char* header : {"HEAD", "FOOT", "CALLER", "DOWNHEAD", "READHEAD"}) {
    files.files[header] = std::string(header) + " text\r\n";
  }
  files.files[config.users] = UsersFile(users);
  files.files[config.info] = InfoFile(infoUsers);
}

}  // namespace podium::testing
