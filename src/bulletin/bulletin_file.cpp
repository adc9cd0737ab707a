#include "bulletin/bulletin_file.h"

namespace podium {

BulletinFile::BulletinFile(FileSystem& files, const std::string& path, std::string_view label)
    : file_(files.BeginReplace(path, label)) {}

void BulletinFile::Write(std::string_view bytes) { file_->Write(bytes); }

ReplacementFile& BulletinFile::Finish() { return *file_; }

}  // namespace podium
