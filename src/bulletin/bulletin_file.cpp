#include "bulletin/bulletin_file.h"

namespace podium {

namespace {
constexpr std::size_t kBufferBytes = 8 * 1024;
}  // namespace

BulletinFile::BulletinFile(FileSystem& files, const std::string& path)
    : file_(files.BeginReplace(path)) {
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

void BulletinFile::Seal() {
  Flush();
  file_->Seal();
}

void BulletinFile::Commit() {
  Flush();
  file_->Commit();
}

}  // namespace podium
