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
// target keeps its old bytes until it is published. Bytes gather in a buffer and reach the
// replacement file a few KiB at a time, so a bulletin costs a handful of writes
// rather than one per row piece. Destroyed before it is published, the new bytes
// are thrown away with the replacement's temporary file.
class BulletinFile {
 public:
  // Fails as FileSystem::BeginReplace does (52, 76, 70, 75); `label` names the
  // setting in its failures.
  BulletinFile(FileSystem& files, const std::string& path, std::string_view label = {});

  // Appends bytes as they are; a full buffer goes to the file (61 on a full disk).
  void Write(std::string_view bytes);
  // Appends `text` and a carriage return and line feed.
  void WriteLine(std::string_view text);
  // Sends everything still buffered.
  void Flush();
  // Flushes, and hands over the replacement for publishing (bulletin/publish.h).
  ReplacementFile& Finish();

 private:
  std::unique_ptr<ReplacementFile> file_;
  std::string buffer_;
};

}  // namespace podium
