#include "bbsdata/info_file_reader.h"

#include "bbsdata/little_endian.h"
#include "bbsdata/record_layout.h"
#include "bbsdata/record_numbering.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

constexpr int kLargestTpaCount = 12;

double SingleCount(std::int32_t count) { return static_cast<float>(count); }

}  // namespace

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

InfoRecords::InfoRecords(ReadWindow window, const InfoHeader& header)
    : window_(std::move(window)),
      header_(header),
      infoRecordCount_(SingleRecordCount(window_.length(), header.recordLength)) {}

InfoUserRecord InfoRecords::ReadInfoUser(long r) {
  using namespace layout;
  if (InfoBlockLength(header_.tpaCount) > header_.recordLength) {
    throw RunFailure(kBadRecordLength, "users-information record shorter than its block");
  }
  const std::uint64_t userStart = RecordStart(r, header_.recordLength) + kInfoHeaderLength +
                                  kTpaSectionLength * static_cast<std::uint64_t>(header_.tpaCount);
  // Fixed extent, so that the fields' bounds checks are decided at compile time.
  const auto bytes = window_.Bytes(userStart, kInfoUserLength).first<kInfoUserLength>();
  return InfoUserRecord{
      .name = little_endian::LoadText<kInfoNameWidth>(bytes, kInfoNameOffset),
      .messagesRead = SingleCount(little_endian::LoadI32(bytes, kMessagesReadOffset)),
      .messagesLeft = SingleCount(little_endian::LoadI32(bytes, kMessagesLeftOffset)),
  };
}

InfoRecords OpenInfoRecords(FileSystem& files, const std::string& path, const InfoHeader& header) {
  if (header.recordLength <= 0) {
    throw RunFailure(kIllegalFunctionCall, "users-information record length of 0 or less");
  }
  if (header.tpaCount < 0 || header.tpaCount > kLargestTpaCount) {
    throw RunFailure(kInternalError, "TPA count outside 0 to 12");
  }
  return InfoRecords(ReadWindow(files.OpenRead(path)), header);
}

}  // namespace podium
