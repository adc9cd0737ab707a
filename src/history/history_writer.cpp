#include "history/history_writer.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <type_traits>

#include "history/history_codec.h"
#include "platform/message_path.h"
#include "platform/run_failure.h"

namespace podium {

namespace {

using namespace history_layout;
using history_codec::SectionFormat;

[[noreturn]] void Misuse(const std::string& what) {
  throw RunFailure(kInternalError, "history writer: " + what);
}

template <class Counters>
constexpr bool kIsUsers = false;
template <>
constexpr bool kIsUsers<UserCounters> = true;

}  // namespace

HistoryWriter::HistoryWriter(ReplacementFile& out, const HistoryHeader& header)
    : out_(out), snapshotCount_(static_cast<int>(header.snapshots.size())) {
  const history_codec::HeaderBytes bytes = history_codec::EncodeHeader(header);
  WriteBytes(bytes.data(), bytes.size());
}

// Runs before a new section and at the end, while kind_ and the counts still describe the section
// being left. A record numbered beyond the names section has no name there to fall back on, so it
// must appear as an exception: with 5 counters and 3 names, records 4 and 5 must both be listed.
// Counting them is enough, since AppendException takes numbers only in rising order up to
// countersCount_.
void HistoryWriter::CloseSection() {
  if (remaining_ != 0) {
    Misuse(std::to_string(remaining_) + " records missing before the next section");
  }
  if (sectionsBegun_ > 0 && kind_ == Kind::kExceptions &&
      exceptionsPastNames_ != countersCount_ - std::min(countersCount_, namesCount_)) {
    Misuse("records past the names section without a name");
  }
}

template <class Counters>
void HistoryWriter::Begin(Kind kind, int snapshot, std::uint32_t recordCount,
                          std::size_t recordLength) {
  using Format = SectionFormat<Counters>;
  CloseSection();
  // Each file has its names section, then two sections per older snapshot.
  const int perFile = 2 * snapshotCount_ - 1;
  // With 3 snapshots a file has 5 sections: names of 3, counters and exceptions of 1, then
  // counters and exceptions of 2. After 7 sections begun, file is 1 and within is 2, so the
  // exceptions of snapshot 1 in the users file are due. With no snapshots perFile is -1, and file
  // becomes 2 so that the test below refuses any section.
  const int file = perFile > 0 ? sectionsBegun_ / perFile : 2;
  const int within = perFile > 0 ? sectionsBegun_ % perFile : 0;
  const Kind expectedKind =
      within == 0 ? Kind::kNames : ((within - 1) % 2 == 0 ? Kind::kCounters : Kind::kExceptions);
  const int expectedSnapshot = within == 0 ? snapshotCount_ : (within - 1) / 2 + 1;
  if (file >= 2 || kIsUsers<Counters> != (file == 1) || kind != expectedKind ||
      snapshot != expectedSnapshot) {
    Misuse(std::string("section of ") + Format::kName + " records of snapshot " +
           std::to_string(snapshot) + " out of order");
  }
  const std::string_view tag = kind == Kind::kNames      ? Format::kNamesTag
                               : kind == Kind::kCounters ? Format::kCountersTag
                                                         : Format::kExceptionsTag;
  const history_codec::SectionHeaderBytes bytes =
      history_codec::EncodeSectionHeader(tag, snapshot, recordCount, recordLength);
  WriteBytes(bytes.data(), bytes.size());
  ++sectionsBegun_;
  kind_ = kind;
  usersFile_ = kIsUsers<Counters>;
  remaining_ = recordCount;
  if (kind == Kind::kNames) {
    namesCount_ = recordCount;
  } else if (kind == Kind::kCounters) {
    countersCount_ = recordCount;
  } else {
    if (recordCount > countersCount_) {
      Misuse("more names apart than records");
    }
    lastException_ = 0;
    exceptionsPastNames_ = 0;
  }
}

template <class Counters>
void HistoryWriter::BeginNames(std::uint32_t recordCount) {
  Begin<Counters>(Kind::kNames, snapshotCount_, recordCount,
                  kStoredNameWidth + SectionFormat<Counters>::RecordLength(kFormatVersion));
}

template <class Counters>
void HistoryWriter::BeginCounters(int snapshot, std::uint32_t recordCount) {
  Begin<Counters>(Kind::kCounters, snapshot, recordCount,
                  SectionFormat<Counters>::RecordLength(kFormatVersion));
}

template <class Counters>
void HistoryWriter::BeginExceptions(int snapshot, std::uint32_t recordCount) {
  Begin<Counters>(Kind::kExceptions, snapshot, recordCount, kExceptionRecordLength);
}

template void HistoryWriter::BeginNames<InfoCounters>(std::uint32_t);
template void HistoryWriter::BeginNames<UserCounters>(std::uint32_t);
template void HistoryWriter::BeginCounters<InfoCounters>(int, std::uint32_t);
template void HistoryWriter::BeginCounters<UserCounters>(int, std::uint32_t);
template void HistoryWriter::BeginExceptions<InfoCounters>(int, std::uint32_t);
template void HistoryWriter::BeginExceptions<UserCounters>(int, std::uint32_t);

// Called before any byte of a record is written, so a refused record adds nothing to the output.
// The flag tells the users file from the info file, since both have sections of the same kinds.
void HistoryWriter::Due(Kind kind, bool users) {
  if (remaining_ == 0 || kind_ != kind || usersFile_ != users) {
    Misuse("record where none is due");
  }
  --remaining_;
}

// The name (a names section's record) and the counters, and for USERS the
// city check, in one write: a snapshot night writes a names record for each
// record of both passes.
template <class Counters>
void HistoryWriter::Put(const StoredName* name, const Counters& counters, std::uint32_t cityCheck) {
  using Format = SectionFormat<Counters>;
  constexpr std::size_t kLength = Format::RecordLength(kFormatVersion);
  std::array<std::uint8_t, kStoredNameWidth + kLength> bytes{};
  std::size_t at = 0;
  if (name != nullptr) {
    std::memcpy(bytes.data() + kNameOffset, name->data(), kStoredNameWidth);
    at = kNamedCountersOffset;
  }
  const std::span<std::uint8_t, kLength> record(bytes.data() + at, kLength);
  Format::Encode(counters, record.template first<Format::kCountersLength>());
  if constexpr (kLength > Format::kCountersLength) {
    history_codec::StoreFixed<kCityCheckOffset, kCityCheckLength>(record, cityCheck);
  }
  WriteBytes(bytes.data(), at + kLength);
}

void HistoryWriter::AppendNamed(const StoredName& name, const InfoCounters& counters) {
  Due(Kind::kNames, false);
  Put(&name, counters, 0);
}

void HistoryWriter::AppendNamed(const StoredName& name, const UserCounters& counters,
                                std::uint32_t cityCheck) {
  Due(Kind::kNames, true);
  Put(&name, counters, cityCheck);
}

void HistoryWriter::AppendCounters(const InfoCounters& counters) {
  Due(Kind::kCounters, false);
  Put(nullptr, counters, 0);
}

void HistoryWriter::AppendCounters(const UserCounters& counters, std::uint32_t cityCheck) {
  Due(Kind::kCounters, true);
  Put(nullptr, counters, cityCheck);
}

void HistoryWriter::AppendException(std::uint32_t recordNumber, const StoredName& name) {
  Due(Kind::kExceptions, usersFile_);
  // Strictly rising numbers rule out duplicates too: after record 4, another 4 is refused just as
  // 3 would be.
  if (recordNumber <= lastException_ || recordNumber > countersCount_) {
    Misuse("name apart for record " + std::to_string(recordNumber) + " after " +
           std::to_string(lastException_) + ", of " + std::to_string(countersCount_));
  }
  lastException_ = recordNumber;
  if (recordNumber > namesCount_) {
    ++exceptionsPastNames_;
  }
  std::array<std::uint8_t, kExceptionRecordLength> bytes{};
  history_codec::StoreFixed<kExceptionNumberOffset, 4>(std::span(bytes), recordNumber);
  std::memcpy(bytes.data() + kExceptionNameOffset, name.data(), kStoredNameWidth);
  WriteBytes(bytes.data(), bytes.size());
}

void HistoryWriter::WriteBytes(const std::uint8_t* bytes, std::size_t size) {
  out_.Write(std::string_view(reinterpret_cast<const char*>(bytes), size));
}

void HistoryWriter::Finish(const ClosingPeriods& closing) {
  CloseSection();
  const int expected = snapshotCount_ == 0 ? 0 : 2 * (2 * snapshotCount_ - 1);
  if (sectionsBegun_ != expected) {
    Misuse("history finished with sections or records missing");
  }
  if (snapshotCount_ == 0) {
    if (closing_codec::RecordCount(closing) != 0) Misuse("closing tables without a snapshot");
    return;
  }
  const std::vector<std::uint8_t> records = closing_codec::EncodeRecords(closing);
  const history_codec::SectionHeaderBytes header = history_codec::EncodeSectionHeader(
      kClosingTag, 0, closing_codec::RecordCount(closing), kClosingRecordLength);
  WriteBytes(header.data(), header.size());
  WriteBytes(records.data(), records.size());
}

template <class Counters>
void CopyCounters(HistoryFile& history, int from, HistoryWriter& writer, int to) {
  using Format = SectionFormat<Counters>;
  const HistoryFile::FileSections& sections = history.Sections<Counters>();
  const bool newest = from == history.snapshotCount();
  const std::uint32_t count = history.RecordCount<Counters>(from);
  const std::size_t length = Format::RecordLength(history.header().version);
  SectionReader reader =
      newest ? history.Reader(sections.names, kStoredNameWidth + length)
             : history.Reader(sections.counters[static_cast<std::size_t>(from - 1)], length);
  // A snapshot of a version 2 file has no city checks: zeros, and its bit
  // clear in the new header.
  const bool cities = history.header().HoldsCities(from);
  const std::size_t skip = newest ? kNamedCountersOffset : 0;
  writer.BeginCounters<Counters>(to, count);
  for (std::uint32_t n = 1; n <= count; ++n) {
    const std::uint8_t* record = reader.Next() + skip;
    const Counters counters =
        Format::Decode(typename Format::ConstBytes(record, Format::kCountersLength));
    if (!Format::IsPlausible(counters)) {
      throw RunFailure(kPathFileAccess,
                       MessagePath(history.path()) + ": damaged history file: " + Format::kName +
                           " records of snapshot " + std::to_string(from) + ", record " +
                           std::to_string(n) + ": a byte total that is not a number");
    }
    if constexpr (std::is_same_v<Counters, UserCounters>) {
      writer.AppendCounters(counters,
                            cities ? static_cast<std::uint32_t>(history_codec::LoadFixed<0, 4>(
                                         std::span<const std::uint8_t, kCityCheckLength>(
                                             record + kCityCheckOffset, kCityCheckLength)))
                                   : 0);
    } else {
      writer.AppendCounters(counters);
    }
  }
}

template void CopyCounters<InfoCounters>(HistoryFile&, int, HistoryWriter&, int);
template void CopyCounters<UserCounters>(HistoryFile&, int, HistoryWriter&, int);

namespace {

template <class Counters>
void CopyFile(HistoryFile& history, HistoryWriter& writer) {
  const int newest = history.snapshotCount();
  if (newest == 0) {
    return;
  }
  SnapshotStream<Counters> names(history, newest);
  writer.BeginNames<Counters>(names.recordCount());
  SnapshotRecord<Counters> record;
  while (names.Next(record)) {
    if constexpr (std::is_same_v<Counters, UserCounters>) {
      writer.AppendNamed(record.name, record.counters, record.cityCheck);
    } else {
      writer.AppendNamed(record.name, record.counters);
    }
  }
  for (int s = 1; s < newest; ++s) {
    CopyCounters<Counters>(history, s, writer, s);
    writer.BeginExceptions<Counters>(
        s, history.Sections<Counters>().exceptions[static_cast<std::size_t>(s - 1)].count);
    SnapshotStream<Counters> stream(history, s);
    bool exception = false;
    while (stream.Next(record, &exception)) {
      if (exception) {
        writer.AppendException(record.recordNumber, record.name);
      }
    }
  }
}

}  // namespace

void CopyHistory(HistoryFile& history, HistoryWriter& writer) {
  CopyFile<InfoCounters>(history, writer);
  CopyFile<UserCounters>(history, writer);
}

}  // namespace podium
