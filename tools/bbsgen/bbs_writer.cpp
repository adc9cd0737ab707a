/*
 * Turns the generator's options into the files of a test BBS: USERS and USERS.INF, filled side by
 * side from one UserGenerator, then the text files with CRLF line ends. WriteBbs makes the
 * directory first and, unless forced, looks at every target before opening one, so a refusal
 * leaves the existing files as they were. Output goes through OutputFile, whose writes report
 * nothing by themselves; a failure comes out as an exception when the file is opened or closed.
 */
#include "bbs_writer.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bbsdata/record_layout.h"
#include "record_encoding.h"
#include "text_files.h"
#include "user_generator.h"

namespace bbsgen {

namespace {

namespace fs = std::filesystem;

// An output file with a large buffer: the generator writes a million records in
// a few seconds only when each record is not its own write.
class OutputFile {
 public:
  explicit OutputFile(const fs::path& path) : path_(path), buffer_(1 << 20) {
    // The buffer is handed over before open, since a file stream may ignore one given later.
    out_.rdbuf()->pubsetbuf(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    out_.open(path, std::ios::binary | std::ios::trunc);
    Check();
  }
  void Write(std::span<const std::uint8_t> bytes) {
    out_.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  void Write(const std::string& text) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  void Close() {
    // A failed write leaves the stream in error until here, and closing flushes what is still
    // buffered, so this check covers the writes before it.
    out_.close();
    Check();
  }

 private:
  void Check() {
    if (!out_) {
      throw std::runtime_error("cannot write " + path_.string());
    }
  }

  fs::path path_;
  std::vector<char> buffer_;
  // Declared after buffer_ so that it is destroyed first: its last flush still finds the buffer
  // alive.
  std::ofstream out_;
};

std::vector<fs::path> Targets(const GeneratorOptions& options) {
  const fs::path dir(options.dir);
  std::vector<fs::path> targets = {dir / kUsersFileName, dir / kInfoFileName};
  for (const TextFile& file : BbsTextFiles(options)) {
    targets.push_back(dir / file.name);
  }
  return targets;
}

void RefuseToOverwrite(const GeneratorOptions& options) {
  for (const fs::path& target : Targets(options)) {
    // symlink_status does not follow links, so even a link to nothing counts as existing.
    if (fs::exists(fs::symlink_status(target))) {
      throw std::runtime_error(target.string() +
                               " exists; bbsgen writes only test files and overwrites "
                               "nothing unless --force is given");
    }
  }
}

void WriteDataFiles(const GeneratorOptions& options) {
  const fs::path dir(options.dir);
  OutputFile users(dir / kUsersFileName);
  OutputFile info(dir / kInfoFileName);
  const std::int32_t recordLength = options.infoRecordLength();
  info.Write(EncodeInfoPreamble(options.tpas, recordLength));

  UserGenerator generator(options);
  std::array<std::uint8_t, podium::layout::kUsersRecordLength> userBytes{};
  // A length of zero or less gives an empty buffer: with -5 the preamble still gets -5, but the
  // records add no bytes.
  std::vector<std::uint8_t> infoBytes(
      static_cast<std::size_t>(std::max<std::int32_t>(recordLength, 0)));
  // With 300 users and 340 info records, k runs to 340 and the last 40 go to USERS.INF alone; one
  // Next per k keeps record k the same user in both files.
  const long total = std::max(options.users, options.infoRecords());
  for (long k = 1; k <= total; ++k) {
    const GeneratedUser user = generator.Next(k);
    if (k <= options.users) {
      EncodeUserRecord(user.record, userBytes);
      users.Write(userBytes);
    }
    if (k <= options.infoRecords()) {
      EncodeInfoRecord(user, infoBytes);
      info.Write(infoBytes);
    }
  }
  users.Close();
  info.Close();
}

void WriteTextFiles(const GeneratorOptions& options) {
  for (const TextFile& file : BbsTextFiles(options)) {
    OutputFile out(fs::path(options.dir) / file.name);
    for (const std::string& line : file.lines) {
      out.Write(line + "\r\n");
    }
    out.Close();
  }
}

}  // namespace

void WriteBbs(const GeneratorOptions& options) {
  std::error_code error;
  fs::create_directories(options.dir, error);
  if (error) {
    throw std::runtime_error("cannot make directory " + options.dir + ": " + error.message());
  }
  if (!options.force) {
    RefuseToOverwrite(options);
  }
  WriteDataFiles(options);
  WriteTextFiles(options);
}

}  // namespace bbsgen
