#include "history/history_writer.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "history/history_codec.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

using history_codec::SectionFormat;

[[noreturn]] void Misuse(const std::string& what) {
  throw RunFailure(kInternalError, "history writer: " + what);
}

template <class Counters>
constexpr bool kIsUsers = false;
template <>
constexpr bool kIsUsers<UsersCounters> = true;

}  // namespace

HistoryWriter::HistoryWriter(ReplacementFile& out, const HistoryHeader& header)
    : out_(out), snapshotCount_(static_cast<int>(header.snapshots.size())) {
  WriteBytes(history_codec::EncodeHeader(header));
}

template <class Counters>
void HistoryWriter::Begin(int snapshot, std::uint32_t recordCount) {
  using Format = SectionFormat<Counters>;
  if (remaining_ != 0) {
    Misuse(std::to_string(remaining_) + " records missing before the next section");
  }
  const int expectedSnapshot = sectionsBegun_ % std::max(snapshotCount_, 1) + 1;
  const bool expectUsers = sectionsBegun_ >= snapshotCount_;
  if (sectionsBegun_ >= 2 * snapshotCount_ || kIsUsers<Counters> != expectUsers ||
      snapshot != expectedSnapshot) {
    Misuse(std::string("section of ") + Format::kName + " records of snapshot " +
           std::to_string(snapshot) + " out of order");
  }
  const history_codec::SectionHeaderBytes bytes = history_codec::EncodeSectionHeader(
      Format::kTag, snapshot, recordCount, Format::kRecordLength);
  WriteBytes(bytes);
  ++sectionsBegun_;
  remaining_ = recordCount;
  lastNumber_ = 0;
  usersSection_ = kIsUsers<Counters>;
}

void HistoryWriter::BeginInfoRecords(int snapshot, std::uint32_t recordCount) {
  Begin<InfoCounters>(snapshot, recordCount);
}

void HistoryWriter::BeginUsersRecords(int snapshot, std::uint32_t recordCount) {
  Begin<UsersCounters>(snapshot, recordCount);
}

template <class Counters>
void HistoryWriter::Put(const SnapshotRecord<Counters>& record) {
  using Format = SectionFormat<Counters>;
  if (remaining_ == 0 || usersSection_ != kIsUsers<Counters>) {
    Misuse(std::string(Format::kName) + " record where none is due");
  }
  if (record.recordNumber <= lastNumber_) {
    Misuse("record number " + std::to_string(record.recordNumber) + " after " +
           std::to_string(lastNumber_));
  }
  std::array<std::uint8_t, Format::kRecordLength> bytes;
  Format::Encode(record, typename Format::Bytes(bytes.data(), Format::kRecordLength));
  WriteBytes(bytes);
  lastNumber_ = record.recordNumber;
  --remaining_;
}

void HistoryWriter::Append(const InfoSnapshotRecord& record) { Put(record); }
void HistoryWriter::Append(const UsersSnapshotRecord& record) { Put(record); }

template <std::size_t N>
void HistoryWriter::WriteBytes(const std::array<std::uint8_t, N>& bytes) {
  out_.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), N));
}

void HistoryWriter::Finish() {
  if (remaining_ != 0 || sectionsBegun_ != 2 * snapshotCount_) {
    Misuse("history finished with sections or records missing");
  }
}

namespace {

template <class Counters, class Stream>
void CopyRecords(Stream stream, HistoryWriter& writer, int to) {
  if constexpr (kIsUsers<Counters>) {
    writer.BeginUsersRecords(to, stream.recordCount());
  } else {
    writer.BeginInfoRecords(to, stream.recordCount());
  }
  SnapshotRecord<Counters> record;
  while (stream.Next(record)) {
    writer.Append(record);
  }
}

}  // namespace

void CopyInfoRecords(HistoryFile& history, int from, HistoryWriter& writer, int to) {
  CopyRecords<InfoCounters>(history.InfoRecords(from), writer, to);
}

void CopyUsersRecords(HistoryFile& history, int from, HistoryWriter& writer, int to) {
  CopyRecords<UsersCounters>(history.UsersRecords(from), writer, to);
}

}  // namespace podium
