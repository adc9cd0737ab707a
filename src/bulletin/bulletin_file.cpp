#include "bulletin/bulletin_file.h"

namespace podium {

namespace {
constexpr std::size_t kBufferBytes = 8 * 1024;
}  // namespace

BulletinFile::BulletinFile(FileSystem& files, const std::string& path, std::string_view label)
    : file_(files.BeginReplace(path, label)) {
  buffer_.reserve(kBufferBytes);
}

void BulletinFile::Write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferBytes) {
    Flush();
  }
}

void BulletinFile::WriteLine(std::string_view text) {
  buffer_.append(text);
  Write(kLineEnd);
}

void BulletinFile::Flush() {
  if (!buffer_.empty()) {
    file_->Write(buffer_);
    buffer_.clear();
  }
}

ReplacementFile& BulletinFile::Finish() {
  Flush();
  return *file_;
}

}  // namespace podium
