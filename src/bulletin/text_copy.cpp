#include "bulletin/text_copy.h"

#include "config/setting_names.h"
#include "platform/byte_reader.h"
#include "platform/control_bytes.h"

namespace podium {

namespace {
// How many bytes of a line gather before they go to the bulletin: a line of any
// length costs no more memory than this.
constexpr std::size_t kPieceBytes = 16 * 1024;
}  // namespace

// The text line rules (config/text_line_reader.h) applied byte by byte as the
// bytes stream through, rather than line by line: the bytes out are the same as
// writing each whole line with its line end, without ever holding a line.
bool CopyTextFile(FileSystem& files, const std::string& path, BulletinFile& bulletin) {
  const std::unique_ptr<ReadFile> file = files.OpenRead(path);
  ByteReader bytes(*file);
  LineEndWatch lineEnds;
  std::string piece;
  piece.reserve(kPieceBytes + kLineEnd.size());
  bool inLine = false;  // a byte of the current line was taken, a NUL included
  bool afterLoneLineFeed = false;
  for (int c = bytes.Get(); c != ByteReader::kPhysicalEnd && c != kCtrlZ; c = bytes.Get()) {
    inLine = true;
    lineEnds.See(c);
    if (c == kNul) {
      continue;
    }
    if (c == kCarriageReturn && !afterLoneLineFeed) {
      if (bytes.Peek() == kLineFeed) {
        lineEnds.See(bytes.Get());
      }
      piece.append(kLineEnd);
      inLine = false;
    } else {
      piece.push_back(static_cast<char>(c));
      afterLoneLineFeed = c == kLineFeed;
    }
    if (piece.size() >= kPieceBytes) {
      bulletin.Write(piece);
      piece.clear();
    }
  }
  if (inLine) {
    piece.append(kLineEnd);
  }
  bulletin.Write(piece);
  return lineEnds.LineFeedsOnly();
}

bool HasLineFeedsOnly(ReadFile& file) {
  ByteReader bytes(file);
  LineEndWatch lineEnds;
  for (int c = bytes.Get(); c != ByteReader::kPhysicalEnd && c != kCtrlZ && c != kCarriageReturn;
       c = bytes.Get()) {
    lineEnds.See(c);
  }
  return lineEnds.LineFeedsOnly();
}

std::string LineFeedsOnlyWarning(int settingLine, std::string_view path) {
  return SettingName(settingLine) + ": " + std::string(path) +
         ": LF-only line ends; callers will see a staircase (convert it to CR LF)";
}

}  // namespace podium
