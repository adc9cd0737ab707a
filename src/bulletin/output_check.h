#pragma once

#include <span>
#include <string>
#include <vector>

#include "config/settings.h"
#include "platform/files.h"

namespace podium {

// A file the run writes, and the name its failures give it.
struct NamedOutput {
  std::string label;  // "--week bulletin"
  std::string path;
};

// The five files every run writes: the "Bull" path, then "podium.0" to
// "podium.3". The first of a run's outputs (run/run_outputs.h).
std::vector<NamedOutput> BulletinOutputs(const Settings& settings);

// The files a run writes, checked before anything is read for the tables: each
// of `outputs`, after following the links it may follow, must be neither one of
// the files the run reads (USERS, USERS.INF, podium.cfg, the BBS data file,
// every header and footer file that exists) nor another output, whether as the
// same file or as the same entry of the same directory. A clash is 75, its
// detail naming both settings and the path; a link that may not be followed, a
// link to nothing, or an output that is not a regular file is 75 as well
// (FileSystem::IdentifyOutput). Writes nothing, so a check of the configuration
// alone can call it.
void CheckOutputs(FileSystem& files, const Settings& settings,
                  std::span<const NamedOutput> outputs);

// The same check of the five bulletins alone.
void CheckOutputs(FileSystem& files, const Settings& settings);

// For a file the run may add to although its outputs were never checked (the
// log of a run that ended early): the label of the first file the run reads or
// writes that `file` is, the five and `more` after the inputs, or "" for none.
// An output that cannot be looked up is left out; so is an input with an empty
// path, and every input and the "Bull" output while the settings are not read.
std::string FileMet(FileSystem& files, const Settings& settings, std::span<const NamedOutput> more,
                    const FileIdentity& file);

// The label of the combined bulletin's setting: "Bull (podium.cfg line 20)".
std::string BullLabel();

// The path of topic bulletin `table` (0 to 3), in the working directory.
std::string TopicPath(std::size_t table);

}  // namespace podium
