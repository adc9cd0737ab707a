#include "history/history_file.h"

#include <algorithm>
#include <limits>

#include "history/history_codec.h"
#include "platform/message_path.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

using namespace history_layout;
using history_codec::SectionFormat;

// Must be at least as large as the longest record, or Refill would work out zero records to read.
constexpr std::size_t kStreamBuffer = 64 * 1024;

[[noreturn]] void Damaged(const std::string& path, const std::string& what) {
  throw RunFailure(kPathFileAccess, MessagePath(path) + ": damaged history file: " + what);
}

std::string SnapshotText(const char* file, int snapshot) {
  return std::string(file) + " records of snapshot " + std::to_string(snapshot);
}

}  // namespace

// Nothing is read yet: next_ and end_ are both null, so the first Next call refills.
SectionReader::SectionReader(ReadFile& file, const std::string& path, SectionPlace place,
                             std::size_t recordLength)
    : file_(&file),
      path_(&path),
      place_(place),
      recordLength_(recordLength),
      nextOffset_(place.offset),
      unread_(place.count) {}

// Reads whole records only, so none straddles two buffers. With 1000 records of 100 bytes, the
// first call takes 65536 / 100 = 655 and the second the remaining 345. Next calls it only when the
// buffer is used up and records are unread.
void SectionReader::Refill() {
  const auto records =
      static_cast<std::uint32_t>(std::min<std::size_t>(unread_, kStreamBuffer / recordLength_));
  // Resizing and reading overwrite the old records, which ends the validity of pointers that Next
  // gave out before.
  buffer_.resize(std::size_t{records} * recordLength_);
  // Opening found the section to fit in the file, so a short read means that the file has changed
  // since.
  if (file_->ReadAt(nextOffset_, buffer_) != buffer_.size()) {
    throw RunFailure(kPathFileAccess, *path_ + ": history file became shorter while it was read");
  }
  nextOffset_ += buffer_.size();
  unread_ -= records;
  next_ = buffer_.data();
  end_ = buffer_.data() + buffer_.size();
}

HistoryFile::HistoryFile(std::unique_ptr<ReadFile> file, std::string path)
    : file_(std::move(file)), path_(std::move(path)), length_(file_->Length()) {
  history_codec::HeaderBytes bytes{};
  const std::size_t got = file_->ReadAt(0, bytes);
  if (got < kMagic.size() ||
      !std::equal(kMagic.begin(), kMagic.end(), reinterpret_cast<const char*>(bytes.data()))) {
    throw RunFailure(kPathFileAccess, path_ + ": not a Podium history file");
  }
  // The version comes before the rest of the header: another format's header
  // may be of another length.
  if (got >= kVersionOffset + 2) {
    history_codec::CheckFormatVersion(bytes, path_);
  }
  if (got < kHeaderLength) {
    Damaged(path_, "cut short in its header (" + std::to_string(length_) + " bytes)");
  }
  header_ = history_codec::DecodeHeader(bytes, path_);
  std::uint64_t offset = kHeaderLength;
  ReadSections<InfoCounters>(offset, info_);
  ReadSections<UserCounters>(offset, users_);
  if (header_.version >= 3 && snapshotCount() > 0) {
    const SectionPlace place =
        ReadSectionHeader(offset, kClosingTag, 0, kClosingRecordLength, "closing tables");
    std::vector<std::uint8_t> records(std::size_t{place.count} * kClosingRecordLength);
    if (!records.empty() && file_->ReadAt(place.offset, records) != records.size()) {
      Damaged(path_, "cut short in the closing tables");
    }
    closing_ = closing_codec::DecodeRecords(records, path_);
  }
  if (offset != length_) {
    Damaged(path_, "the file goes on " + std::to_string(length_ - offset) +
                       " bytes past its last section");
  }
}

// On success `offset` has moved past the section header and all its records, to where the next
// section header must begin: 10 records of 25 bytes move it 250 bytes beyond the header.
SectionPlace HistoryFile::ReadSectionHeader(std::uint64_t& offset, std::string_view tag,
                                            int snapshot, std::size_t recordLength,
                                            const std::string& which) {
  history_codec::SectionHeaderBytes bytes{};
  // The first test guards the second, whose unsigned subtraction would otherwise wrap to a huge
  // number and pass.
  if (offset > length_ || length_ - offset < bytes.size()) {
    Damaged(path_, "cut short before the " + which + " (" + std::to_string(length_) + " bytes)");
  }
  file_->ReadAt(offset, bytes);
  bool reservedZero = false;
  const history_codec::SectionHeader section =
      history_codec::DecodeSectionHeader(bytes, reservedZero);
  if (section.tag != tag || section.snapshot != snapshot || !reservedZero) {
    Damaged(path_, "no section header where the " + which + " begin");
  }
  if (section.recordLength != recordLength) {
    Damaged(path_, which + " are " + std::to_string(section.recordLength) + " bytes long, not " +
                       std::to_string(recordLength));
  }
  offset += bytes.size();
  // Multiplied in 64 bits, because a damaged count may be anything up to 2^32 - 1: 200,000,000
  // records of 33 bytes are 6,600,000,000, which 32 bits cannot hold.
  const std::uint64_t size = std::uint64_t{section.recordCount} * recordLength;
  if (length_ - offset < size) {
    Damaged(path_, "cut short in the " + which + ": " + std::to_string(section.recordCount) +
                       " records need " + std::to_string(size) + " bytes, " +
                       std::to_string(length_ - offset) + " are left");
  }
  const SectionPlace place{offset, section.recordCount};
  offset += size;
  return place;
}

template <class Counters>
void HistoryFile::ReadSections(std::uint64_t& offset, FileSections& sections) {
  using Format = SectionFormat<Counters>;
  const int newest = snapshotCount();
  if (newest == 0) {
    return;
  }
  const std::size_t length = Format::RecordLength(header_.version);
  sections.names = ReadSectionHeader(offset, Format::kNamesTag, newest, kStoredNameWidth + length,
                                     "names of the " + SnapshotText(Format::kName, newest));
  for (int s = 1; s < newest; ++s) {
    sections.counters.push_back(
        ReadSectionHeader(offset, Format::kCountersTag, s, length,
                          "counters of the " + SnapshotText(Format::kName, s)));
    const SectionPlace exceptions =
        ReadSectionHeader(offset, Format::kExceptionsTag, s, kExceptionRecordLength,
                          "names apart of the " + SnapshotText(Format::kName, s));
    if (exceptions.count > sections.counters.back().count) {
      Damaged(path_, "more names apart than records in the " + SnapshotText(Format::kName, s));
    }
    sections.exceptions.push_back(exceptions);
  }
}

template <>
const HistoryFile::FileSections& HistoryFile::Sections<InfoCounters>() const {
  return info_;
}
template <>
const HistoryFile::FileSections& HistoryFile::Sections<UserCounters>() const {
  return users_;
}

template <class Counters>
std::uint32_t HistoryFile::RecordCount(int snapshot) const {
  const FileSections& sections = Sections<Counters>();
  if (snapshot < 1 || snapshot > snapshotCount()) {
    throw RunFailure(kInternalError, "no snapshot " + std::to_string(snapshot) + " in the history");
  }
  return snapshot == snapshotCount()
             ? sections.names.count
             : sections.counters[static_cast<std::size_t>(snapshot - 1)].count;
}

template std::uint32_t HistoryFile::RecordCount<InfoCounters>(int) const;
template std::uint32_t HistoryFile::RecordCount<UserCounters>(int) const;

template <class Counters>
SnapshotRecords<Counters>::SnapshotRecords(HistoryFile& history, const std::vector<int>& snapshots,
                                           bool namesOnly)
    : path_(&history.path()),
      namesOnly_(namesOnly),
      countersLength_(SectionFormat<Counters>::RecordLength(history.header().version)),
      rowLength_(kStoredNameWidth + countersLength_) {
  const HistoryFile::FileSections& sections = history.Sections<Counters>();
  if (!snapshots.empty()) {
    rows_ = history.Reader(sections.names, rowLength_);
  }
  if (snapshots.size() > kMostSnapshots) {
    throw RunFailure(kInternalError, "more snapshots read together than a history holds");
  }
  for (int number : snapshots) {
    Snapshot snapshot;
    snapshot.number = number;
    snapshot.exceptionNumber = kNone;
    snapshot.count = history.RecordCount<Counters>(number);
    snapshot.newest = number == history.snapshotCount();
    snapshot.cities = history.header().HoldsCities(number);
    if (!snapshot.newest) {
      const auto at = static_cast<std::size_t>(number - 1);
      if (!namesOnly_) {
        snapshot.countersReader = history.Reader(sections.counters[at], countersLength_);
      }
      snapshot.exceptionsReader = history.Reader(sections.exceptions[at], kExceptionRecordLength);
      LoadException(snapshot);
    }
    snapshot.nextSpecial =
        std::min<std::uint64_t>(snapshot.exceptionNumber, std::uint64_t{rows_.count()} + 1);
    last_ = std::max(last_, snapshot.count);
    snapshots_.push_back(std::move(snapshot));
  }
}

template <class Counters>
void SnapshotRecords<Counters>::LoadException(Snapshot& snapshot) {
  const std::uint32_t last = snapshot.exceptionNumber == kNone ? 0 : snapshot.exceptionNumber;
  const std::uint8_t* bytes = snapshot.exceptionsReader.Next();
  if (bytes == nullptr) {
    snapshot.exceptionNumber = kNone;
    return;
  }
  const std::span<const std::uint8_t, kExceptionRecordLength> record(bytes, kExceptionRecordLength);
  const auto number =
      static_cast<std::uint32_t>(history_codec::LoadFixed<kExceptionNumberOffset, 4>(record));
  if (number <= last || number > snapshot.count) {
    Damaged(*path_, "names apart of the " +
                        SnapshotText(SectionFormat<Counters>::kName, snapshot.number) +
                        ": record number " + std::to_string(number) + " after " +
                        std::to_string(last) + ", of " + std::to_string(snapshot.count));
  }
  snapshot.exceptionNumber = number;
  std::memcpy(snapshot.exceptionName.data(), bytes + kExceptionNameOffset, kStoredNameWidth);
}

template <class Counters>
bool SnapshotRecords<Counters>::TakeSpecial(Snapshot& snapshot) {
  bool plain = true;
  if (snapshot.exceptionNumber == number_) {
    // The name is copied out first, because LoadException overwrites exceptionName with that of
    // the following exception.
    snapshot.apartName = snapshot.exceptionName;
    LoadException(snapshot);
    plain = false;
  } else if (rowAt_ == nullptr) {
    FailNoName(snapshot);
  }
  // Past the names section this stays at or below the current number, so each later record comes
  // here. With 100 names and a snapshot of 120 records, 101 to 120 must all be exceptions.
  snapshot.nextSpecial =
      std::min<std::uint64_t>(snapshot.exceptionNumber, std::uint64_t{rows_.count()} + 1);
  return plain;
}

template <class Counters>
void SnapshotRecords<Counters>::AdvanceAtBoundary() {
  const std::uint32_t number = number_;
  // The records stepped over since the last boundary, in every section that
  // held them.
  if (step_ != 0) {
    rows_.Skip(step_);
    for (const std::size_t i : liveOlder_) {
      snapshots_[i].countersReader.Skip(step_);
    }
    step_ = 0;
  }
  rowAt_ = number <= rows_.count() ? rows_.Next() : nullptr;
  unsigned plain = 0;
  liveOlder_.clear();
  liveMask_ = 0;
  uniformUntil_ = std::numeric_limits<std::uint64_t>::max();
  for (std::size_t i = 0; i < snapshots_.size(); ++i) {
    Snapshot& snapshot = snapshots_[i];
    if (number > snapshot.count) {
      continue;
    }
    if (snapshot.newest) {
      counters_[i] = rowAt_ + kNamedCountersOffset;
      strides_[i] = rowLength_;
    } else if (!namesOnly_) {
      counters_[i] = snapshot.countersReader.Next();
      strides_[i] = countersLength_;
    }
    if (number < snapshot.nextSpecial || TakeSpecial(snapshot)) {
      plain |= 1u << i;
    }
    if (number < snapshot.count) {
      if (!snapshot.newest && !namesOnly_) {
        liveOlder_.push_back(i);
        uniformUntil_ =
            std::min<std::uint64_t>(uniformUntil_, number + 1 + snapshot.countersReader.buffered());
      }
      liveMask_ |= 1u << i;
      uniformUntil_ =
          std::min({uniformUntil_, snapshot.nextSpecial, std::uint64_t{snapshot.count} + 1});
    }
  }
  if (rowAt_ != nullptr) {
    uniformUntil_ = std::min<std::uint64_t>(uniformUntil_, number + 1 + rows_.buffered());
  }
  if (liveMask_ == 0) {
    uniformUntil_ = 0;  // nothing left: every further record is past every end
  }
  plain_ = plain;
}

template <class Counters>
void SnapshotRecords<Counters>::FailNoName(const Snapshot& snapshot) const {
  Damaged(*path_, SnapshotText(SectionFormat<Counters>::kName, snapshot.number) + ", record " +
                      std::to_string(number_) + ": no name");
}

// Raised from CountersOf when counters are asked for; moving on does not decode them.
template <class Counters>
void SnapshotRecords<Counters>::FailCounters(const Snapshot& snapshot) const {
  Damaged(*path_, SnapshotText(SectionFormat<Counters>::kName, snapshot.number) + ", record " +
                      std::to_string(number_) + ": a byte total that is not a number");
}

template class SnapshotRecords<InfoCounters>;
template class SnapshotRecords<UserCounters>;

}  // namespace podium
