#include "history/history_file.h"

#include <algorithm>

#include "history/history_codec.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

using namespace history_layout;
using history_codec::SectionFormat;

constexpr std::size_t kStreamBuffer = 64 * 1024;

[[noreturn]] void Damaged(const std::string& path, const std::string& what) {
  throw RunFailure(kPathFileAccess, path + ": damaged history file: " + what);
}

}  // namespace

template <class Counters>
SnapshotStream<Counters>::SnapshotStream(ReadFile& file, const std::string& path, int snapshot,
                                         std::uint64_t offset, std::uint32_t count)
    : file_(&file),
      path_(path),
      snapshot_(snapshot),
      nextOffset_(offset),
      count_(count),
      unread_(count) {}

template <class Counters>
std::uint32_t SnapshotStream<Counters>::Taken() const {
  const auto buffered = (filled_ - position_) / SectionFormat<Counters>::kRecordLength;
  return count_ - unread_ - static_cast<std::uint32_t>(buffered);
}

template <class Counters>
void SnapshotStream<Counters>::Refill() {
  using Format = SectionFormat<Counters>;
  const auto records = static_cast<std::uint32_t>(
      std::min<std::size_t>(unread_, kStreamBuffer / Format::kRecordLength));
  buffer_.resize(std::size_t{records} * Format::kRecordLength);
  if (file_->ReadAt(nextOffset_, buffer_) != buffer_.size()) {
    throw RunFailure(kPathFileAccess, path_ + ": history file became shorter while it was read");
  }
  nextOffset_ += buffer_.size();
  unread_ -= records;
  position_ = 0;
  filled_ = buffer_.size();
}

template <class Counters>
bool SnapshotStream<Counters>::Next(SnapshotRecord<Counters>& record) {
  using Format = SectionFormat<Counters>;
  if (!Buffered()) {
    return false;
  }
  // Refill keeps the buffer a whole number of records long. The decoding is
  // inline here, where every field's bounds check folds away: inlined into a
  // pass's loop, the compiler kept them as calls, and the whole took longer.
  record = Format::Decode(
      typename Format::ConstBytes(buffer_.data() + position_, Format::kRecordLength));
  position_ += Format::kRecordLength;
  if (record.recordNumber <= lastNumber_ || !IsPlausible(record.counters)) {
    FailRecord(record);
  }
  lastNumber_ = record.recordNumber;
  return true;
}

template <class Counters>
void SnapshotStream<Counters>::FailRecord(const SnapshotRecord<Counters>& record) const {
  const std::string where = std::string(SectionFormat<Counters>::kName) + " records of snapshot " +
                            std::to_string(snapshot_) + ", record " + std::to_string(Taken());
  if (record.recordNumber <= lastNumber_) {
    Damaged(path_, where + ": record number " + std::to_string(record.recordNumber) + " after " +
                       std::to_string(lastNumber_));
  }
  Damaged(path_, where + ": a byte total that is not a number");
}

template class SnapshotStream<InfoCounters>;
template class SnapshotStream<UsersCounters>;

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
  ReadSectionHeaders<InfoCounters>(offset, infoSections_);
  ReadSectionHeaders<UsersCounters>(offset, usersSections_);
  if (offset != length_) {
    Damaged(path_, "the file goes on " + std::to_string(length_ - offset) +
                       " bytes past its last section");
  }
}

template <class Counters>
void HistoryFile::ReadSectionHeaders(std::uint64_t& offset, std::vector<Section>& sections) {
  using Format = SectionFormat<Counters>;
  for (std::size_t s = 1; s <= header_.snapshots.size(); ++s) {
    const std::string which =
        std::string(Format::kName) + " records of snapshot " + std::to_string(s);
    history_codec::SectionHeaderBytes bytes{};
    if (offset > length_ || length_ - offset < bytes.size()) {
      Damaged(path_, "cut short before the " + which + " (" + std::to_string(length_) + " bytes)");
    }
    file_->ReadAt(offset, bytes);
    bool reservedZero = false;
    const history_codec::SectionHeader section =
        history_codec::DecodeSectionHeader(bytes, reservedZero);
    if (section.tag != Format::kTag || section.snapshot != static_cast<int>(s) || !reservedZero) {
      Damaged(path_, "no section header where the " + which + " begin");
    }
    if (section.recordLength != Format::kRecordLength) {
      Damaged(path_, which + " are " + std::to_string(section.recordLength) + " bytes long, not " +
                         std::to_string(Format::kRecordLength));
    }
    offset += bytes.size();
    const std::uint64_t size = std::uint64_t{section.recordCount} * Format::kRecordLength;
    if (length_ - offset < size) {
      Damaged(path_, "cut short in the " + which + ": " + std::to_string(section.recordCount) +
                         " records need " + std::to_string(size) + " bytes, " +
                         std::to_string(length_ - offset) + " are left");
    }
    sections.push_back(Section{offset, section.recordCount});
    offset += size;
  }
}

const HistoryFile::Section& HistoryFile::SectionOf(const std::vector<Section>& sections,
                                                   int snapshot) const {
  if (snapshot < 1 || static_cast<std::size_t>(snapshot) > sections.size()) {
    throw RunFailure(kInternalError, "no snapshot " + std::to_string(snapshot) + " in the history");
  }
  return sections[static_cast<std::size_t>(snapshot - 1)];
}

SnapshotStream<InfoCounters> HistoryFile::InfoRecords(int snapshot) {
  const Section& section = SectionOf(infoSections_, snapshot);
  return SnapshotStream<InfoCounters>(*file_, path_, snapshot, section.offset, section.count);
}

SnapshotStream<UsersCounters> HistoryFile::UsersRecords(int snapshot) {
  const Section& section = SectionOf(usersSections_, snapshot);
  return SnapshotStream<UsersCounters>(*file_, path_, snapshot, section.offset, section.count);
}

}  // namespace podium
