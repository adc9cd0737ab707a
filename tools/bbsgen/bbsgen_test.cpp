/*
 * Generates small BBS directories and reads them back, through podium's readers where records
 * matter and as raw bytes where exact contents or sizes do. The tests that write files start from
 * Small, change a few options, call WriteBbs on a fresh ScratchDir and check the result. The
 * record test makes a second UserGenerator from the same options to know which values to expect.
 * The last test needs no files and looks only at how command-line options are parsed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "bbs_writer.h"
#include "bbsdata/info_file_reader.h"
#include "bbsdata/users_file_reader.h"
#include "generator_options.h"
#include "platform/posix/file_system.h"
#include "user_generator.h"

namespace bbsgen {
namespace {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary directory, removed afterwards.
class ScratchDir {
 public:
  // Two random numbers in the name keep test runs at the same time out of each other's
  // directories.
  ScratchDir() {
    std::random_device entropy;
    path_ = fs::temp_directory_path() /
            ("bbsgen_test_" + std::to_string(entropy()) + std::to_string(entropy()));
    fs::create_directories(path_);
  }
  ~ScratchDir() {
    // The error_code overload keeps a failed removal from being thrown out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Splits at each CRLF and requires the text to end with one: "a\r\nb\r\n" gives "a" and "b" with
// start at 6, the size of the text, while a last line without its CRLF fails the test. Empty text
// gives no lines.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "text after the last line end";
  return lines;
}

// More info records than users, so that records 301 to 340 exist in USERS.INF only and the tests
// cover the stretch where the files differ in length.
GeneratorOptions Small(const std::string& dir) {
  GeneratorOptions options;
  options.dir = dir;
  options.users = 300;
  options.info = 340;
  options.tpas = 3;
  options.seed = 42;
  options.extremes = true;
  return options;
}

TEST(Bbsgen, FilesReadBackThroughTheReadersAsTheUsersItMade) {
  ScratchDir dir;
  const GeneratorOptions options = Small(dir.path());
  WriteBbs(options);

  podium::PosixFileSystem files;
  podium::UsersFileReader users(files, dir / "USERS");
  const podium::InfoHeader header = podium::ReadInfoHeader(files, dir / "USERS.INF", [] {});
  EXPECT_EQ(header.tpaCount, 3);
  EXPECT_EQ(header.recordLength, options.infoRecordLength());
  podium::InfoRecords info = podium::OpenInfoRecords(files, dir / "USERS.INF", header);

  // Replays the generator with the options WriteBbs had. Next is called for every k in the
  // writer's order, also past the end of USERS, so both runs stay in step.
  UserGenerator expected(options);
  long usersRead = 0;
  long infoRead = 0;
  for (long k = 1; k <= 340; ++k) {
    const GeneratedUser user = expected.Next(k);
    if (k <= users.recordCount()) {
      const podium::UserRecord read = users.Read(k);
      ++usersRead;
      ASSERT_EQ(read.nameText(), user.record.nameText()) << k;
      ASSERT_EQ(read.cityText(), user.record.cityText()) << k;
      ASSERT_EQ(read.lastDateOn, user.record.lastDateOn) << k;
      ASSERT_EQ(read.lastTimeOn, user.record.lastTimeOn) << k;
      ASSERT_EQ(read.securityLevel, user.record.securityLevel) << k;
      ASSERT_EQ(read.timesOn, user.record.timesOn) << k;
      ASSERT_EQ(read.uploads, user.record.uploads) << k;
      ASSERT_EQ(read.downloads, user.record.downloads) << k;
      ASSERT_EQ(read.downloadBytes, user.record.downloadBytes) << k;
      ASSERT_EQ(read.uploadBytes, user.record.uploadBytes) << k;
      ASSERT_EQ(read.deleteFlag, user.record.deleteFlag) << k;
    }
    if (k <= info.recordCount()) {
      const podium::InfoUserRecord read = info.ReadInfoUser(k);
      ++infoRead;
      ASSERT_EQ(read.nameText(), user.record.nameText()) << k;
      // The counts come back as floats, with 24 significant bits, so the expected integers go
      // through the same rounding before they are compared.
      ASSERT_EQ(read.messagesRead, static_cast<float>(user.messagesRead)) << k;
      ASSERT_EQ(read.messagesLeft, static_cast<float>(user.messagesLeft)) << k;
    }
  }
  // Without these totals, a reader that reported no records would let the loop above pass with
  // nothing compared.
  EXPECT_EQ(usersRead, 300);
  EXPECT_EQ(infoRead, 340);
}

TEST(Bbsgen, SameSeedGivesTheSameBytesAndAnotherSeedOthers) {
  ScratchDir first;
  ScratchDir second;
  ScratchDir third;
  GeneratorOptions options = Small(first.path());
  WriteBbs(options);
  options.dir = second.path();
  WriteBbs(options);
  options.dir = third.path();
  options.seed = 43;
  WriteBbs(options);
  for (const char* name :
       {"USERS", "USERS.INF", "podium.cfg", "PCBOARD.DAT", "HEAD.TXT", "FOOT.TXT"}) {
    EXPECT_EQ(Contents(first / name), Contents(second / name)) << name;
  }
  EXPECT_NE(Contents(first / "USERS"), Contents(third / "USERS"));
  EXPECT_NE(Contents(first / "USERS.INF"), Contents(third / "USERS.INF"));
}

TEST(Bbsgen, RefusesToOverwriteAnyFileUnlessForced) {
  for (const char* existing : {"USERS", "USERS.INF", "PCBOARD.DAT"}) {
    ScratchDir dir;
    std::ofstream(dir / existing) << "the BBS's own file";
    GeneratorOptions options = Small(dir.path());
    EXPECT_THROW(WriteBbs(options), std::runtime_error) << existing;
    EXPECT_EQ(Contents(dir / existing), "the BBS's own file");
    // One entry left means the check ran over all targets before the first file was opened, also
    // for PCBOARD.DAT, which is written after the data files.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1)
        << "wrote something beside " << existing;
    options.force = true;
    WriteBbs(options);
    EXPECT_EQ(fs::file_size(dir / "USERS"), 300u * 400u);
  }
}

TEST(Bbsgen, AscendingFilesNeverDecreaseInAnyStatistic) {
  for (const bool extremes : {false, true}) {
    ScratchDir dir;
    GeneratorOptions options = Small(dir.path());
    options.ascending = true;
    options.extremes = extremes;
    WriteBbs(options);
    podium::PosixFileSystem files;
    podium::UsersFileReader users(files, dir / "USERS");
    podium::UserRecord previous = users.Read(1);
    for (long n = 2; n <= users.recordCount(); ++n) {
      const podium::UserRecord user = users.Read(n);
      ASSERT_GE(user.timesOn, previous.timesOn);
      ASSERT_GE(user.uploads, previous.uploads);
      ASSERT_GE(user.downloads, previous.downloads);
      ASSERT_GE(user.downloadBytes, previous.downloadBytes);
      ASSERT_GE(user.uploadBytes, previous.uploadBytes);
      previous = user;
    }
    // previous is now user 300 of a rise that runs over all 340 records, so it stands at 300/340
    // of the top value: 65535 * 300 / 340 = 57825 with extremes, 32767 * 300 / 340 = 28912
    // without, the fraction cut off.
    EXPECT_EQ(previous.timesOn, extremes ? 65535 * 300 / 340 : 32767 * 300 / 340);
    podium::InfoRecords info = podium::OpenInfoRecords(
        files, dir / "USERS.INF", podium::ReadInfoHeader(files, dir / "USERS.INF", [] {}));
    double read = -1e300;
    double left = -1e300;
    for (long r = 1; r <= info.recordCount(); ++r) {
      const podium::InfoUserRecord user = info.ReadInfoUser(r);
      ASSERT_GE(user.messagesRead, read);
      ASSERT_GE(user.messagesLeft, left);
      read = user.messagesRead;
      left = user.messagesLeft;
    }
    // Record 340 reaches the end of the rise. The largest 32-bit count, 2,147,483,647, has no
    // float of its own and reads back as 2,147,483,648.
    EXPECT_EQ(read, extremes ? 2'147'483'648.0 : 1'000'000.0);
  }
}

TEST(Bbsgen, ExtremesReachTheEdgesOfEveryField) {
  ScratchDir dir;
  GeneratorOptions options = Small(dir.path());
  options.users = 3000;
  options.info = 3000;
  WriteBbs(options);
  podium::PosixFileSystem files;
  podium::UsersFileReader users(files, dir / "USERS");
  bool bigCounter = false, negativeBytes = false, hugeBytes = false, deleted = false;
  for (long n = 1; n <= users.recordCount(); ++n) {
    const podium::UserRecord user = users.Read(n);
    // Counts above 32767 would turn negative if they were read as signed 16-bit numbers.
    bigCounter |= user.timesOn > 32767 || user.uploads > 32767 || user.downloads > 32767;
    negativeBytes |= user.uploadBytes < 0 || user.downloadBytes < 0;
    // Close to the top of the MBF range, which ends near 1.7e38.
    hugeBytes |= user.downloadBytes > 1e38;
    deleted |= user.deleteFlag == 'Y';
  }
  EXPECT_TRUE(bigCounter && negativeBytes && hugeBytes && deleted);
  podium::InfoRecords info = podium::OpenInfoRecords(
      files, dir / "USERS.INF", podium::ReadInfoHeader(files, dir / "USERS.INF", [] {}));
  bool negative = false, rounded = false;
  for (long r = 1; r <= info.recordCount(); ++r) {
    const podium::InfoUserRecord user = info.ReadInfoUser(r);
    negative |= user.messagesRead < 0;
    // 16,777,217 is the first whole number a float cannot hold; it rounds to 16,777,216.
    rounded |= user.messagesLeft == 16'777'216.0;
  }
  EXPECT_TRUE(negative && rounded);
}

TEST(Bbsgen, OddRecordLengthsAndTpaCountsShapeTheInfoFile) {
  // Sizes are the 16-byte header, 34 bytes per TPA section and 10 records: for 3 sections and
  // length 20 that is 16 + 102 + 200 = 318. Negative counts and lengths add nothing to the size.
  const struct {
    std::int16_t tpas;
    std::int32_t recordLength;
    std::uintmax_t size;
  } cases[] = {
      {3, 20, 16 + 3 * 34 + 10 * 20},  // records cut to their first 20 bytes
      {12, 456, 16 + 12 * 34 + 10 * 456},
      {2, 0, 16 + 2 * 34},  // no records at all
      {-1, -5, 16},
      {13, 100, 16 + 13 * 34 + 10 * 100},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    GeneratorOptions options = Small(dir.path());
    options.users = 10;
    options.info = 10;
    options.tpas = c.tpas;
    options.recordLength = c.recordLength;
    WriteBbs(options);
    EXPECT_EQ(fs::file_size(dir / "USERS.INF"), c.size) << c.tpas << " " << c.recordLength;
    podium::PosixFileSystem files;
    const podium::InfoHeader header = podium::ReadInfoHeader(files, dir / "USERS.INF", [] {});
    // The header keeps the numbers as given, even -1 and -5, although no section or record was
    // written for them.
    EXPECT_EQ(header.tpaCount, c.tpas);
    EXPECT_EQ(header.recordLength, c.recordLength);
  }
}

TEST(Bbsgen, TextFilesNameTheOthersAndCarryTheOptions) {
  ScratchDir dir;
  GeneratorOptions options = Small(dir.path());
  options.top = "12.5";
  options.sysop = "Pat Operator";
  // The literal is split because a hex escape takes every hex digit after it, and the b and e of
  // "ber" would join \x81.
  options.bbsName =
      "The \x81"
      "ber Board";
  WriteBbs(options);
  const std::vector<std::string> config = CrLfLines(Contents(dir / "podium.cfg"));
  ASSERT_EQ(config.size(), 24u);
  EXPECT_EQ(config[2], "Pat Operator");
  EXPECT_EQ(config[8], "Pat Operator");
  EXPECT_EQ(config[23], "12.5");
  for (const std::size_t line : {13, 14, 15, 16, 17, 18, 20, 21}) {  // the files podium reads
    EXPECT_TRUE(fs::exists(dir / config[line])) << "line " << line + 1 << ": " << config[line];
  }
  const std::vector<std::string> data = CrLfLines(Contents(dir / config[20]));
  ASSERT_GE(data.size(), 96u);
  EXPECT_EQ(data[93],
            "The \x81"
            "ber Board");

  podium::PosixFileSystem files;
  podium::UsersFileReader users(files, dir / "USERS");
  // User 1 is the sysop, in upper case and padded with blanks: 12 characters plus 13 make the 25
  // of the name.
  EXPECT_EQ(users.Read(1).nameText(), "PAT OPERATOR" + std::string(13, ' '));
}

TEST(BbsgenOptions, ReadsEveryOptionAndRejectsNonsense) {
  const GeneratorOptions options = ParseGeneratorOptions(
      {"--dir",           "out", "--users",    "5", "--info",      "0",          "--tpas", "-1",
       "--record-length", "-7",  "--seed",     "9", "--ascending", "--extremes", "--top",  "x",
       "--sysop",         "S",   "--bbs-name", "B", "--force"});
  EXPECT_EQ(options.dir, "out");
  EXPECT_EQ(options.users, 5);
  EXPECT_EQ(options.infoRecords(), 0);
  EXPECT_EQ(options.tpas, -1);
  EXPECT_EQ(options.infoRecordLength(), -7);
  EXPECT_EQ(options.seed, 9u);
  EXPECT_TRUE(options.ascending && options.extremes && options.force);
  EXPECT_EQ(options.top + options.sysop + options.bbsName, "xSB");
  EXPECT_EQ(ParseGeneratorOptions({}).infoRecordLength(), 49 + 2 * 34 + 32);
  EXPECT_TRUE(ParseGeneratorOptions({"--help"}).help);
  // 40000 is past 32767, the largest 16-bit TPA count; the others lack a value, give one that does
  // not fit, or are no known option.
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"--users"},
                                             {"--users", "ten"},
                                             {"--users", "-1"},
                                             {"--tpas", "40000"},
                                             {"--what"},
                                             {"users"}}) {
    EXPECT_THROW(ParseGeneratorOptions(bad), std::invalid_argument) << bad[0];
  }
}

}  // namespace
}  // namespace bbsgen
