// The USERS.INF file as the run reads it: the header (TPA count, record length,
// short files read as padded with zeros), then every user record the count lets
// the first pass visit. Each outcome must be the file's own bytes or the failure
// the layout calls for.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "bbsdata/info_file_reader.h"
#include "bbsdata/record_layout.h"
#include "fuzz_support.h"
#include "platform/testing/doubles.h"

namespace {

using namespace podium;
using namespace podium::layout;

// The file's bytes at [offset, offset + width), zeros past its end.
std::string FileBytes(const std::string& file, std::uint64_t offset, std::size_t width) {
  std::string bytes(width, '\0');
  for (std::size_t i = 0; i < width && offset + i < file.size(); ++i) {
    bytes[i] = file[offset + i];
  }
  return bytes;
}

std::int32_t I32(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = value << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = fuzz::Bytes(data, size);
  testing::MemoryFileSystem files;
  files.files["USERS.INF"] = file;

  bool told = false;
  const InfoHeader header = ReadInfoHeader(files, "USERS.INF", [&] { told = true; });
  fuzz::Require(told, "the header was read without the working line");
  const std::string headerBytes = FileBytes(file, 0, kInfoHeaderLength);
  fuzz::Require(header.tpaCount == static_cast<std::int16_t>(I32(headerBytes, kTpaCountOffset)),
                "TPA count");
  fuzz::Require(header.recordLength == I32(headerBytes, kRecordLengthOffset), "record length");

  if (header.tpaCount < 0 || header.tpaCount > kLargestTpaCount) {
    return 0;  // the run stops on such a TPA count before it opens the records
  }
  if (header.recordLength <= 0) {
    const int code = fuzz::FailureCodeWithin({kIllegalFunctionCall},
                                             [&] { OpenInfoRecords(files, "USERS.INF", header); });
    fuzz::Require(code == kIllegalFunctionCall, "a bad record length opened its records");
    return 0;
  }

  InfoRecords records = OpenInfoRecords(files, "USERS.INF", header);
  fuzz::Require(
      records.recordCount() == static_cast<float>(static_cast<double>(size) / header.recordLength),
      "the record count is not length / record length in single precision");
  const bool fits = InfoBlockLength(header.tpaCount) <= header.recordLength;
  for (long r = 1; r <= records.recordCount(); ++r) {
    if (!fits) {
      const int code =
          fuzz::FailureCodeWithin({kBadRecordLength}, [&] { records.ReadInfoUser(r); });
      fuzz::Require(code == kBadRecordLength, "a record longer than its record length was read");
      return 0;
    }
    const InfoUserRecord user = records.ReadInfoUser(r);
    const std::uint64_t start = static_cast<std::uint64_t>(r - 1) * header.recordLength +
                                kInfoHeaderLength +
                                kTpaSectionLength * static_cast<std::uint64_t>(header.tpaCount);
    const std::string stored = FileBytes(file, start, kInfoUserLength);
    fuzz::Require(std::string(user.nameText()) == stored.substr(kInfoNameOffset, kInfoNameWidth),
                  "name");
    fuzz::Require(user.messagesRead == static_cast<float>(I32(stored, kMessagesReadOffset)),
                  "messages read");
    fuzz::Require(user.messagesLeft == static_cast<float>(I32(stored, kMessagesLeftOffset)),
                  "messages left");
  }
  return 0;
}
