#include "platform/testing/doubles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/run_failure.h"

namespace podium::testing {

namespace {
constexpr double kSecondsPerDay = 86400.0;
}

double ManualClock::SecondsSinceMidnight() {
  const double now = seconds;
  if (stepPerReading != 0) {
    Advance(stepPerReading);
  }
  return now;
}

TimeOfDay ManualClock::Now() {
  // Work in whole hundredths so 09:59:59.70 does not come out as .69.
  const long total = std::lround(seconds * 100.0);
  TimeOfDay time;
  time.hundredths = static_cast<int>(total % 100);
  time.seconds = static_cast<int>((total / 100) % 60);
  time.minutes = static_cast<int>((total / 6000) % 60);
  time.hours = static_cast<int>(total / 360000);
  return time;
}

void ManualClock::Set(int hours, int minutes, int secondsOfMinute, int hundredths) {
  seconds = hours * 3600.0 + minutes * 60.0 + secondsOfMinute + hundredths / 100.0;
}

void ManualClock::Advance(double by) {
  seconds += by;
  while (seconds >= kSecondsPerDay) {
    seconds -= kSecondsPerDay;
    ++date.day;  // good enough for tests: they never cross a month end
  }
}

int ScriptedKeyboard::Poll() {
  ++polls;
  for (auto it = scheduled_.begin(); it != scheduled_.end() && it->first <= polls;) {
    pending.push_back(it->second);
    it = scheduled_.erase(it);
  }
  if (pending.empty()) {
    return kNoKey;
  }
  const int key = pending.front();
  pending.pop_front();
  return key;
}

int ScriptedKeyboard::WaitKey() {
  ++waits;
  if (pending.empty()) {
    return kEndOfInput;
  }
  const int key = pending.front();
  pending.pop_front();
  return key;
}

void ScriptedKeyboard::Type(std::string_view keys) {
  for (char c : keys) {
    pending.push_back(static_cast<unsigned char>(c));
  }
}

namespace {

class MemoryReadFile : public ReadFile {
 public:
  explicit MemoryReadFile(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Length() override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    std::size_t copied = 0;
    if (offset < bytes_.size()) {
      copied = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), bytes_.size() - offset));
      std::memcpy(out.data(), bytes_.data() + offset, copied);
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(copied), out.end(), std::uint8_t{0});
    return copied;
  }

 private:
  std::string bytes_;
};

class MemoryReplacementFile : public ReplacementFile {
 public:
  MemoryReplacementFile(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {
    ++fs_.pendingReplacements;
  }
  ~MemoryReplacementFile() override {
    if (!committed_) {
      --fs_.pendingReplacements;
    }
  }
  void Write(std::string_view bytes) override {
    if (sealed_) {
      throw RunFailure(kInternalError, "write to " + path_ + " after its seal");
    }
    if (fs_.written + bytes.size() > fs_.writeLimit) {
      throw RunFailure(kDiskFull, path_ + ": disk full");
    }
    fs_.written += bytes.size();
    bytes_ += bytes;
  }
  void Seal() override { sealed_ = true; }
  void Commit() override {
    if (committed_) {
      throw RunFailure(kInternalError, path_ + " committed twice");
    }
    sealed_ = true;
    fs_.files[path_] = bytes_;
    fs_.commits.push_back(path_);
    committed_ = true;
    --fs_.pendingReplacements;
  }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  std::string bytes_;
  bool sealed_ = false;
  bool committed_ = false;
};

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

}  // namespace

void MemoryFileSystem::CheckPath(const std::string& path) {
  if (path.empty()) {
    throw RunFailure(kBadFileName, "(an empty path)");
  }
  if (auto it = openFailures.find(path); it != openFailures.end()) {
    throw RunFailure(it->second, path + ": planted failure");
  }
  const std::string directory = DirectoryOf(path);
  if (!directories.empty() && !directory.empty() && !directories.contains(directory)) {
    throw RunFailure(kPathNotFound, path + ": no directory " + directory);
  }
}

std::unique_ptr<ReadFile> MemoryFileSystem::OpenRead(const std::string& path) {
  opens.push_back({path, OpenCall::kRead});
  CheckPath(path);
  auto it = files.find(path);
  if (it == files.end()) {
    throw RunFailure(kFileNotFound, path + ": no such file");
  }
  return std::make_unique<MemoryReadFile>(it->second);
}

std::string MemoryFileSystem::TestNoWriters(const std::string& path) {
  opens.push_back({path, OpenCall::kNoWritersTest});
  CheckPath(path);
  if (!files.contains(path)) {
    throw RunFailure(kFileNotFound, path + ": no such file");
  }
  if (heldForWriting.contains(path)) {
    throw RunFailure(kPermissionDenied, path + ": open for writing elsewhere");
  }
  return partialNoWritersTest;
}

void MemoryFileSystem::TestWritable(const std::string& path) {
  opens.push_back({path, OpenCall::kWritableTest});
  CheckPath(path);
}

std::unique_ptr<ReplacementFile> MemoryFileSystem::BeginReplace(const std::string& path) {
  opens.push_back({path, OpenCall::kReplace});
  CheckPath(path);
  return std::make_unique<MemoryReplacementFile>(*this, path);
}

}  // namespace podium::testing
