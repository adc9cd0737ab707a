#include "bulletin/text_copy.h"

#include "config/text_line_reader.h"

namespace podium {

void CopyTextFile(FileSystem& files, const std::string& path, BulletinFile& bulletin) {
  const std::unique_ptr<ReadFile> file = files.OpenRead(path);
  TextLineReader reader(*file);
  while (!reader.AtEnd()) {
    bulletin.WriteLine(reader.ReadTextLine());
  }
}

}  // namespace podium
