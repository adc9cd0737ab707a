#include "platform/testing/doubles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/run_failure.h"

namespace podium::testing {

namespace {
constexpr double kSecondsPerDay = 86400.0;
}

double ManualClock::SecondsSinceMidnight() {
  // The reading is taken before the step: from 10 with a step of 2, the calls return 10, 12 and
  // 14.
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
  // For 35999.70 seconds the total is 3599970: 70 hundredths, 35999 % 60 = 59 seconds, 599 % 60 =
  // 59 minutes and 9 hours.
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
  // Keeps `seconds` below a full day: 86390 advanced by 20 becomes 10 on the next day. The loop
  // moves the date once for each day passed.
  while (seconds >= kSecondsPerDay) {
    seconds -= kSecondsPerDay;
    ++date.day;  // good enough for tests: they never cross a month end
  }
}

void ScriptedKeyboard::KeepRunStatus() {
  // Set before the planted request becomes pending, so the next poll or wait returns kEndRequest
  // for it instead of throwing.
  runStatusKept = true;
  if (endRequestWhenKept != 0) {
    endRequestStatus = endRequestWhenKept;
  }
}

// A request planted for this check becomes pending here. Before KeepRunStatus it throws at once;
// after it the call returns and the next poll or wait reports the request.
void ScriptedKeyboard::CheckEndRequest() {
  ++endRequestChecks;
  if (endRequestAtCheck != 0) {
    endRequestStatus = endRequestAtCheck;
  }
  if (endRequestStatus != 0 && !runStatusKept) {
    throw EndOfRun(endRequestStatus);
  }
}

int ScriptedKeyboard::Poll() {
  ++polls;
  if (endRequestStatus != 0) {
    if (!runStatusKept) {
      throw EndOfRun(endRequestStatus);
    }
    return kEndRequest;
  }
  // Releases the keys whose poll number has been reached, behind those already pending. Stopping
  // at the first later entry relies on scheduled_ being ordered by that number. A key set for poll
  // 3 is returned by the third poll if nothing waits ahead of it.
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

// Never blocks: an empty queue means the end of input, and keys still scheduled for a later poll
// are not released here.
int ScriptedKeyboard::WaitKey() {
  ++waits;
  if (endRequestStatus != 0) {
    if (!runStatusKept) {
      throw EndOfRun(endRequestStatus);
    }
    return kEndRequest;
  }
  if (pending.empty()) {
    return kEndOfInput;
  }
  const int key = pending.front();
  pending.pop_front();
  return key;
}

void ScriptedKeyboard::Type(std::string_view keys) {
  for (char c : keys) {
    // The cast keeps bytes above 127 as 128 to 255, so they cannot turn into negative key values.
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
    if (offset < bytes_.size() && !out.empty()) {
      copied =
          static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), bytes_.size() - offset));
      std::memcpy(out.data(), bytes_.data() + offset, copied);
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(copied), out.end(), std::uint8_t{0});
    return copied;
  }

 private:
  std::string bytes_;
};

// Keeps pendingReplacements equal to the replacements alive but not installed: the constructor
// adds one, Install takes it off, PutBack after an install adds it again, and the destructor takes
// off one that was not installed.
class MemoryReplacementFile : public ReplacementFile {
 public:
  MemoryReplacementFile(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {
    ++fs_.pendingReplacements;
  }
  ~MemoryReplacementFile() override {
    if (!installed_) {
      --fs_.pendingReplacements;
    }
  }
  void Write(std::string_view bytes) override {
    if (sealed_) {
      throw RunFailure(kInternalError, "write to " + path_ + " after its seal");
    }
    // The limit covers the bytes of all replacements on this file system together. A write that
    // would pass it is refused whole and adds nothing to the count.
    if (fs_.written + bytes.size() > fs_.writeLimit) {
      throw RunFailure(kDiskFull, path_ + ": disk full");
    }
    fs_.written += bytes.size();
    bytes_ += bytes;
  }
  std::string Seal() override {
    Step(PublishStep::kSeal);
    sealed_ = true;
    return fs_.ownerNotKept;
  }
  void KeepOld() override {
    Step(PublishStep::kKeepOld);
    // With no file at the path old_ stays empty, which tells PutBack to erase the new file rather
    // than restore one.
    if (auto it = fs_.files.find(path_); it != fs_.files.end()) {
      old_ = it->second;
    }
    kept_ = true;
  }
  void Install() override {
    if (installed_ || !kept_) {
      throw RunFailure(kInternalError, path_ + " installed twice or before its old file was kept");
    }
    Step(PublishStep::kInstall);
    fs_.files[path_] = bytes_;
    fs_.commits.push_back(path_);
    installed_ = true;
    --fs_.pendingReplacements;
  }
  void SyncDirectory() override { Step(PublishStep::kSyncDirectory); }
  void PutBack() override {
    // Before an install the map still has the old file, so there is nothing to restore and no
    // planted failure is met.
    if (!installed_) {
      kept_ = false;
      return;
    }
    Step(PublishStep::kPutBack);
    if (old_) {
      fs_.files[path_] = *old_;
    } else {
      fs_.files.erase(path_);
    }
    fs_.putBacks.push_back(path_);
    installed_ = false;
    kept_ = false;
    ++fs_.pendingReplacements;
  }
  void DropOld() override { kept_ = false; }
  const std::string& path() const override { return path_; }

 private:
  // Called before a step changes anything, so a planted failure leaves the replacement and the map
  // as they were.
  void Step(PublishStep step) {
    if (auto it = fs_.stepFailures.find({path_, step}); it != fs_.stepFailures.end()) {
      throw RunFailure(it->second, "planted failure publishing " + path_);
    }
  }

  MemoryFileSystem& fs_;
  std::string path_;
  std::string bytes_;
  std::optional<std::string> old_;
  bool sealed_ = false;
  bool kept_ = false;
  bool installed_ = false;
};

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

}  // namespace

void MemoryFileSystem::CheckPath(const std::string& path) {
  if (path.empty()) {
    throw RunFailure(kBadFileName, "\"\"");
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
  // Recorded before the checks, so an attempt that fails is listed too.
  opens.push_back({path, OpenCall::kRead});
  CheckPath(path);
  auto it = files.find(path);
  if (it == files.end()) {
    throw RunFailure(kFileNotFound, path + ": no such file");
  }
  return std::make_unique<MemoryReadFile>(it->second);
}

std::unique_ptr<ReadFile> MemoryFileSystem::OpenReadIfExists(const std::string& path) {
  CheckPath(path);
  // A missing file is recorded here and an existing one by OpenRead, so neither is listed twice.
  if (!files.contains(path) && !openFailures.contains(path)) {
    opens.push_back({path, OpenCall::kRead});
    return nullptr;
  }
  return OpenRead(path);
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

namespace {

FileIdentity IdentityOf(const MemoryFileSystem& fs, const std::string& path) {
  auto link = fs.links.find(path);
  const std::string& named = link == fs.links.end() ? path : link->second;
  FileIdentity id;
  id.exists = fs.files.contains(named);
  id.file = {0, std::hash<std::string>{}(named)};
  const auto slash = named.find_last_of('/');
  id.directory = {0, std::hash<std::string>{}(slash == std::string::npos ? std::string()
                                                                         : named.substr(0, slash))};
  id.name = slash == std::string::npos ? named : named.substr(slash + 1);
  return id;
}

}  // namespace

std::optional<FileIdentity> MemoryFileSystem::IdentifyInput(const std::string& path) {
  FileIdentity id = IdentityOf(*this, path);
  if (!id.exists) {
    return std::nullopt;
  }
  return id;
}

FileIdentity MemoryFileSystem::IdentifyOutput(const std::string& path, std::string_view) {
  // Only what a look-up meets; planted open failures are met when the file is
  // opened.
  if (path.empty()) {
    throw RunFailure(kBadFileName, "empty path");
  }
  if (auto it = outputRefusals.find(path); it != outputRefusals.end()) {
    throw RunFailure(kPathFileAccess, "planted refusal of " + path + ": " + it->second);
  }
  return IdentityOf(*this, path);
}

namespace {

class MemoryAppendFile : public AppendFile {
 public:
  MemoryAppendFile(MemoryFileSystem& fs, std::string path, FileIdentity identity)
      : fs_(fs), path_(std::move(path)), identity_(std::move(identity)) {}
  std::string Append(std::string_view bytes) override {
    if (auto it = fs_.appendFailures.find(path_); it != fs_.appendFailures.end()) {
      return it->second;
    }
    fs_.files[path_].append(bytes);
    return {};
  }
  const FileIdentity& identity() const override { return identity_; }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  FileIdentity identity_;
};

}  // namespace

std::unique_ptr<AppendFile> MemoryFileSystem::OpenAppend(const std::string& path,
                                                         std::string_view label,
                                                         bool existingOnly) {
  FileIdentity identity = IdentifyOutput(path, label);
  opens.push_back({path, OpenCall::kAppend});
  CheckPath(path);
  auto link = links.find(path);
  const std::string named = link == links.end() ? path : link->second;
  if (existingOnly && !files.contains(named)) {
    throw RunFailure(kFileNotFound, path + ": no such file");
  }
  if (existingOnly && secondNames.contains(named)) {
    throw RunFailure(kPathFileAccess, path + ": has another name");
  }
  files[named];
  identity.exists = true;
  return std::make_unique<MemoryAppendFile>(*this, named, std::move(identity));
}

std::unique_ptr<ReplacementFile> MemoryFileSystem::BeginReplace(const std::string& path,
                                                                std::string_view) {
  opens.push_back({path, OpenCall::kReplace});
  CheckPath(path);
  // The file at the path need not exist and is not touched until Install.
  return std::make_unique<MemoryReplacementFile>(*this, path);
}

namespace {

class MemoryOutputsLock : public OutputsLock {
 public:
  MemoryOutputsLock(std::set<std::string>& locked, std::string path)
      : locked_(locked), path_(std::move(path)) {}
  ~MemoryOutputsLock() override { locked_.erase(path_); }

 private:
  std::set<std::string>& locked_;
  std::string path_;
};

}  // namespace

std::unique_ptr<OutputsLock> MemoryFileSystem::LockOutputs(const std::string& path,
                                                           std::string_view label) {
  if (!lockedOutputs.insert(path).second) {
    throw RunFailure(kPathFileAccess, (label.empty() ? path : std::string(label) + ": " + path) +
                                          ": " + std::string(kAnotherRunDetail));
  }
  return std::make_unique<MemoryOutputsLock>(lockedOutputs, path);
}

}  // namespace podium::testing
