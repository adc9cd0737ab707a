#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "bbsdata/little_endian.h"
#include "bbsdata/read_window.h"
#include "bbsdata/record_layout.h"
#include "bbsdata/record_numbering.h"
#include "bbsdata/user_record.h"
#include "platform/files.h"

namespace podium {

// The first 16 bytes of the PCBoard USERS.INF file, as far as this program uses them.
struct InfoHeader {
  std::int16_t tpaCount = 0;      // 34-byte TPA sections between header and records
  std::int32_t recordLength = 0;  // bytes per user record
};

// Opens the users-information file read-only (FileSystem::OpenRead; its
// failures: 52, 53 with nothing created, 70, 75, 76), calls `opened` (the run
// shows its working line there, so the line never appears when the open fails),
// reads the header and closes the file. A file shorter than the header reads as
// if padded with zeros, so an empty file gives tpaCount 0 and recordLength 0.
InfoHeader ReadInfoHeader(FileSystem& files, const std::string& path,
                          const std::function<void()>& opened);

// The user records of the users-information file, open for the first pass.
// Record r holds the name and message counts in its first 33 bytes; the rest of
// each record belongs to other programs and is never read.
class InfoRecords {
 public:
  // File length / recordLength in single precision, fraction kept. The header and
  // TPA sections count in the length, so a file holding u whole records gives a
  // count below u + 1; one holding none gives a count below 1.
  double recordCount() const { return recordCount_; }

  // User record r (r >= 1), counts rounded to single precision. Fails with 59
  // (bad record length) when the record length cannot hold the header, the TPA
  // sections and the 33 bytes read: the check belongs to each read, so a file
  // whose count is below 1 never fails it. Bytes past the end of the file read
  // as zero.
  // Inline, so that the pass's loop holds the whole of a record's reading.
  InfoUserRecord ReadInfoUser(long r) { return DecodeUser(ReadUserBytes(r)); }

  // Fixed extent, so that the fields' bounds checks are decided at compile time.
  using UserBytes = std::span<const std::uint8_t, layout::kInfoUserLength>;

  // The 33 bytes ReadInfoUser decodes, with its checks, valid until the next
  // read: for a reader that needs only the name and the counts as stored of
  // most records (the period figures).
  UserBytes ReadUserBytes(long r) {
    using namespace layout;
    if (!blockFits_) {
      FailShortRecord();
    }
    const std::uint64_t userStart = RecordStart(r, header_.recordLength) + userOffset_;
    return window_.Bytes(userStart, kInfoUserLength).first<kInfoUserLength>();
  }

  // The name as stored, its kInfoNameWidth bytes; the counts as stored.
  static const char* StoredNameOf(UserBytes bytes) {
    return reinterpret_cast<const char*>(bytes.data()) + layout::kInfoNameOffset;
  }
  static std::int32_t StoredMessagesReadOf(UserBytes bytes) {
    return little_endian::LoadI32(bytes, layout::kMessagesReadOffset);
  }
  static std::int32_t StoredMessagesLeftOf(UserBytes bytes) {
    return little_endian::LoadI32(bytes, layout::kMessagesLeftOffset);
  }

  static InfoUserRecord DecodeUser(UserBytes bytes) {
    using namespace layout;
    const std::int32_t read = StoredMessagesReadOf(bytes);
    const std::int32_t left = StoredMessagesLeftOf(bytes);
    return InfoUserRecord{
        .name = LoadTextField<kInfoNameWidth>(bytes, kInfoNameOffset),
        .messagesRead = SingleCount(read),
        .messagesLeft = SingleCount(left),
        .storedMessagesRead = read,
        .storedMessagesLeft = left,
    };
  }

 private:
  friend InfoRecords OpenInfoRecords(FileSystem&, const std::string&, const InfoHeader&);
  InfoRecords(ReadWindow window, const InfoHeader& header);

  static double SingleCount(std::int32_t count) { return static_cast<float>(count); }
  [[noreturn]] static void FailShortRecord();

  ReadWindow window_;
  InfoHeader header_;
  double recordCount_;
  // Decided once from the header, which stays as it was read.
  bool blockFits_;
  std::uint64_t userOffset_;  // from a record's start to its user part
};

// Opens the file again for the pass. Fails with 5 (illegal function call) for a
// recordLength of 0 or less, before the file is opened; then as ReadInfoHeader.
// Any positive length is accepted, up to 2^31 - 1, and costs no buffer of that
// size. Requires tpaCount 0 to layout::kLargestTpaCount: the run stops on any
// other count before it opens the records.
InfoRecords OpenInfoRecords(FileSystem& files, const std::string& path, const InfoHeader& header);

}  // namespace podium
