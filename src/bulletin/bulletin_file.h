#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace podium {

// Every line of a bulletin ends in a carriage return and a line feed, as the BBS
// sends it to callers.
inline constexpr std::string_view kLineEnd = "\r\n";

// One file the writer produces. Opening it begins a replacement of `path`: the
// target keeps its old bytes until it is published. The replacement file
// buffers what is written, so the row pieces cost a handful of system writes.
// Destroyed before it is published, the new bytes are thrown away with the
// replacement's temporary file.
class BulletinFile {
 public:
  // Fails as FileSystem::BeginReplace does (52, 76, 70, 75); `label` names the
  // setting in its failures.
  BulletinFile(FileSystem& files, const std::string& path, std::string_view label = {});

  // Appends bytes as they are (61 on a full disk, when the bytes reach it).
  void Write(std::string_view bytes);
  // Hands over the replacement for publishing (bulletin/publish.h).
  ReplacementFile& Finish();

 private:
  std::unique_ptr<ReplacementFile> file_;
};

}  // namespace podium
