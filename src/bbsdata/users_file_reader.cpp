/*
 * The window must be opened first, since the count is taken from its length.
 */
#include "bbsdata/users_file_reader.h"

namespace podium {

UsersFileReader::UsersFileReader(FileSystem& files, const std::string& path)
    : window_(files.OpenRead(path)),
      recordCount_(SingleRecordCount(window_.length(), layout::kUsersRecordLength)) {}

}  // namespace podium
