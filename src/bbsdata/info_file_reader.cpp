/*
 * Reads the users-information file in two openings: the first takes the TPA count and record
 * length, the second keeps a window whose record count, fit check and user offset are worked out
 * once from them.
 */
#include "bbsdata/info_file_reader.h"

#include "bbsdata/little_endian.h"
#include "bbsdata/record_layout.h"
#include "bbsdata/record_numbering.h"
#include "platform/run_failure.h"

namespace podium {

InfoHeader ReadInfoHeader(FileSystem& files, const std::string& path,
                          const std::function<void()>& opened) {
  const std::unique_ptr<ReadFile> file = files.OpenRead(path);
  opened();
  std::array<std::uint8_t, layout::kInfoHeaderLength> bytes{};
  file->ReadAt(0, bytes);
  InfoHeader header;
  header.tpaCount = little_endian::LoadI16(bytes, layout::kTpaCountOffset);
  header.recordLength = little_endian::LoadI32(bytes, layout::kRecordLengthOffset);
  return header;
}

// The length is taken from window_, which is initialised first, since the parameter has been moved
// from by then. With 2 TPA sections, userOffset_ is 16 + 2 * 34 = 84.
InfoRecords::InfoRecords(ReadWindow window, const InfoHeader& header)
    : window_(std::move(window)),
      header_(header),
      recordCount_(SingleRecordCount(window_.length(), header.recordLength)),
      blockFits_(layout::InfoBlockLength(header.tpaCount) <= header.recordLength),
      userOffset_(layout::kInfoHeaderLength +
                  layout::kTpaSectionLength * static_cast<std::uint64_t>(header.tpaCount)) {}

void InfoRecords::FailShortRecord() {
  throw RunFailure(kBadRecordLength, "users-information record shorter than its block");
}

InfoRecords OpenInfoRecords(FileSystem& files, const std::string& path, const InfoHeader& header) {
  // Must come before the constructor, which divides the file length by this value.
  if (header.recordLength <= 0) {
    throw RunFailure(kIllegalFunctionCall, "users-information record length of 0 or less");
  }
  return InfoRecords(ReadWindow(files.OpenRead(path)), header);
}

}  // namespace podium
