#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/posix/fd.h"
#include "platform/posix/output_path.h"
#include "platform/write_buffer.h"

namespace podium {

// A new version of a file, written to a temporary file in the target's own
// directory (so the rename that installs it never crosses a file system). Every
// call on the target's entry goes through the directory opened when the path was
// resolved (ResolveOutputPath), so nothing swapped in the path later can redirect
// it. Until Install the target keeps its old bytes; destroyed before it, the
// temporary file is removed.
//
// Temporary files are named ".<key>.podium-new-XXXXXX" and kept old files
// ".<key>.podium-old-XXXXXX" (replacement_names: the key is the name, or for a
// long one its cut form, so no two targets share them). While the run lives it
// holds an open-file-description lock on each of them, far beyond their end
// where no reader's lock can be: a write lock on the temporary file, taken
// right after it is made (and then the name checked to be still its own: a
// cleaner may have taken it for a dead run's in between, and the run takes
// another name), and a read lock on the old file, taken before it gets its
// kept name. Failing to take either is 75. A later run tells
// a live run's files from a dead one's by them: starting a replacement removes,
// beside its target, those nobody holds (and those of the unlocked
// ".<name>.podium-XXXXXX" kind older than ten minutes), but only regular files
// of the effective user, and never a file of another target.
class PosixReplacementFile : public ReplacementFile {
 public:
  // Starts replacing `path`, resolved as ResolveOutputPath does. The target's
  // directory must be readable, for its sync (75). Other failures as
  // FailureCodeForErrno.
  // `label` names the setting in failures (see OutputSubject).
  static std::unique_ptr<PosixReplacementFile> Begin(const std::string& path,
                                                     std::string_view label = {});
  ~PosixReplacementFile() override;

  // Buffers the bytes; a write error (a full disk is 61) throws at once.
  void Write(std::string_view bytes) override;
  // Writes what is buffered, gives the file the owner and group (where the
  // process may) and permission bits of the file it replaces (a new file keeps
  // 0644 less the umask), and syncs it.
  std::string Seal() override;
  void KeepOld() override;
  void Install() override;
  void SyncDirectory() override;
  void PutBack() override;
  void DropOld() override;
  const std::string& path() const override { return path_; }

  const std::string& temporaryName() const { return temporaryName_; }

 private:
  enum class Kept { kNothing, kLink, kAside };

  PosixReplacementFile(std::string path, std::string subject, ResolvedOutput target, UniqueFd fd,
                       std::string temporaryName);
  void WriteOut(std::string_view bytes);
  int directory() const { return target_.directory.get(); }

  std::string path_;
  std::string subject_;  // the label and path, for messages
  ResolvedOutput target_;
  UniqueFd fd_;
  std::string temporaryName_;
  WriteBuffer buffer_;
  bool sealed_ = false;
  bool installed_ = false;
  Kept kept_ = Kept::kNothing;
  std::string keptName_;
  UniqueFd keptFd_;  // holds the lock that marks the kept file as ours
};

// Removes, from the directory `directory`, the temporary and kept old files of
// runs that are no longer alive beside the entry `name`, as described above. A
// kept old file whose target is missing (a run killed between renaming it aside
// and installing the new one) is renamed back instead. Each file is claimed with
// a read lock before it is judged and kept claimed until it is gone, so a run
// cannot mark a new file as its own meanwhile (it takes another name instead).
void RemoveStaleTemporaries(int directory, const std::string& name);

}  // namespace podium
