#pragma once

#include <string>
#include <string_view>

#include "bulletin/bulletin_file.h"
#include "platform/files.h"

namespace podium {

// Appends the lines of the text file at `path` to `bulletin`, each followed by
// carriage return and line feed, line by line as ReadTextLine takes them: the
// file ends at its physical end or its first Ctrl-Z, NUL bytes are dropped, lone
// line feeds stay inside their line, and a last line without a line end gets one.
// An empty file adds nothing. Fails as FileSystem::OpenRead does: 53 for a
// missing file, 52 for an empty path, 76, 70, 75.
//
// True when the file has LF-only line ends (LineEndWatch): copied so, it reaches
// callers' terminals as a staircase.
bool CopyTextFile(FileSystem& files, const std::string& path, BulletinFile& bulletin);

// Watches the bytes of a text file, up to its end or its Ctrl-Z, for the line
// ends a callers' terminal needs: a file with line feeds and no carriage return
// at all was written with LF-only line ends, and shows each line a step to the
// right of the one before.
class LineEndWatch {
 public:
  void See(int byte) {
    lineFeed_ = lineFeed_ || byte == '\n';
    carriageReturn_ = carriageReturn_ || byte == '\r';
  }
  bool LineFeedsOnly() const { return lineFeed_ && !carriageReturn_; }

 private:
  bool lineFeed_ = false;
  bool carriageReturn_ = false;
};

// Whether the text file `file` has LF-only line ends, by LineEndWatch, reading
// it through without holding it.
bool HasLineFeedsOnly(ReadFile& file);

// The warning about a header or footer file (podium.cfg line `settingLine`) with
// LF-only line ends.
std::string LineFeedsOnlyWarning(int settingLine, std::string_view path);

}  // namespace podium
