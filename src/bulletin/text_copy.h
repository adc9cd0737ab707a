#pragma once

#include <string>

#include "bulletin/bulletin_file.h"
#include "platform/files.h"

namespace podium {

// Appends the lines of the text file at `path` to `bulletin`, each followed by
// carriage return and line feed, line by line as ReadTextLine takes them: the
// file ends at its physical end or its first Ctrl-Z, NUL bytes are dropped, lone
// line feeds stay inside their line, and a last line without a line end gets one.
// An empty file adds nothing. Fails as FileSystem::OpenRead does: 53 for a
// missing file, 52 for an empty path, 76, 70, 75.
void CopyTextFile(FileSystem& files, const std::string& path, BulletinFile& bulletin);

}  // namespace podium
