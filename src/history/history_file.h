#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "history/history_codec.h"
#include "history/history_records.h"
#include "platform/files.h"

namespace podium {

// The records of one section of a history file, read front to back through a
// buffer of 64 KiB, so a pass that takes them in step with its own records
// holds no more of them than that, however many users the snapshot has.
template <class Counters>
class SnapshotStream {
 public:
  // The number of records in the section.
  std::uint32_t recordCount() const { return count_; }

  // The next record into `record`; false after the last. Throws RunFailure 75
  // naming the path for a record number that does not rise, a byte total that
  // is not a finite number, or a file that has become shorter since it was
  // opened.
  bool Next(SnapshotRecord<Counters>& record);

  // When the next record is record `recordNumber` holding `name`: its counters
  // into `counters`, the record taken as Next would take it, and true. Any
  // other record is left for Next (false), as are one whose number does not
  // rise and one Next would refuse, so that Next reports them. Only the number,
  // the name and the counters are read from the buffer: a pass asks this for
  // nearly every one of its records and snapshot, and decoding whole records
  // into a copy cost more than the rest of the match.
  bool TakeIfHolds(const RecordKey& key, Counters& counters) {
    if (key.recordNumber() <= lastNumber_ || !PeekIfHolds(key, counters)) {
      return false;
    }
    TakePeeked(key);
    return true;
  }

  // The same in two steps, for a caller that knows the key's number to be
  // above that of every record taken so far (a record holding it then rises
  // as the format requires): whether the next record is the key's, with its
  // counters into `counters`, leaving it unread; then, after a true, takes it.
  bool PeekIfHolds(const RecordKey& key, Counters& counters) {
    using Format = history_codec::SectionFormat<Counters>;
    if (!Buffered()) {
      return false;
    }
    const typename Format::ConstBytes bytes(buffer_.data() + position_, Format::kRecordLength);
    if (!key.HeldAt(bytes.data())) {
      return false;
    }
    counters = Format::DecodeCounters(bytes);
    return IsPlausible(counters);
  }
  void TakePeeked(const RecordKey& key) {
    position_ += history_codec::SectionFormat<Counters>::kRecordLength;
    lastNumber_ = key.recordNumber();
  }
  bool TakeIfHolds(std::uint32_t recordNumber, const StoredName& name, Counters& counters) {
    return TakeIfHolds(RecordKey(recordNumber, name), counters);
  }

 private:
  friend class HistoryFile;
  SnapshotStream(ReadFile& file, const std::string& path, int snapshot, std::uint64_t offset,
                 std::uint32_t count);
  // Whether a record is left; refills the buffer when it is used up.
  bool Buffered() {
    if (position_ != filled_) {
      return true;
    }
    if (unread_ == 0) {
      return false;
    }
    Refill();
    return true;
  }
  void Refill();
  // Records given so far.
  std::uint32_t Taken() const;
  [[noreturn]] void FailRecord(const SnapshotRecord<Counters>& record) const;

  // Byte totals come from MBF doubles, always finite: anything else was not
  // written by this program.
  static bool IsPlausible(const InfoCounters&) { return true; }
  static bool IsPlausible(const UsersCounters& counters) {
    return std::isfinite(counters.uploadBytes) && std::isfinite(counters.downloadBytes);
  }

  ReadFile* file_;
  std::string path_;
  int snapshot_;
  std::uint64_t nextOffset_;  // of the first record not yet in the buffer
  std::uint32_t count_;
  std::uint32_t unread_;  // records not yet read into the buffer
  std::uint32_t lastNumber_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::size_t position_ = 0;  // of the next record in buffer_
  std::size_t filled_ = 0;    // bytes of buffer_ read from the file
};

// A history file, open for reading. Opening checks the header and walks the
// section headers: the file must hold exactly the header and, for each
// snapshot, a USERS.INF section and a USERS section, in that order, each the
// length its record count gives. The records themselves are checked as they
// are streamed.
class HistoryFile {
 public:
  // Takes `file` open on `path` (the path only names it in failures). Throws
  // RunFailure 75 with a detail naming the path and what is wrong when the file
  // is not a history file, of another format version, shorter or longer than
  // its header and sections say, or breaks a rule of the format.
  HistoryFile(std::unique_ptr<ReadFile> file, std::string path);

  const HistoryHeader& header() const { return header_; }
  const std::string& path() const { return path_; }

  // The records of snapshot `snapshot` (1-based; RunFailure 51 when the file
  // has no such snapshot) for one BBS file. Each stream reads on its own, so
  // several may be taken at once; all read through this object's file.
  SnapshotStream<InfoCounters> InfoRecords(int snapshot);
  SnapshotStream<UsersCounters> UsersRecords(int snapshot);

 private:
  struct Section {
    std::uint64_t offset;  // of the first record
    std::uint32_t count;
  };
  template <class Counters>
  void ReadSectionHeaders(std::uint64_t& offset, std::vector<Section>& sections);
  const Section& SectionOf(const std::vector<Section>& sections, int snapshot) const;

  std::unique_ptr<ReadFile> file_;
  std::string path_;
  std::uint64_t length_;
  HistoryHeader header_;
  std::vector<Section> infoSections_;
  std::vector<Section> usersSections_;
};

}  // namespace podium
