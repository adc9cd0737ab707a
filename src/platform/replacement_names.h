#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace podium {

// The names a replacement file gives its temporary files beside the target
// `name`, the same on every system: ".<key>.podium-new-XXXXXX" for the new
// bytes and ".<key>.podium-old-XXXXXX" for the kept old file, where XXXXXX are
// six letters and digits. A later run finds a dead run's leftovers by them. The
// run lock beside a combined bulletin is ".<key>.podium-lock".
//
// The key is the name itself when it has at most 200 bytes. A longer name would
// leave no room for the rest in the 255 bytes a name may have, so its key is its
// first 184 bytes, "~" and 16 hexadecimal digits of a digest of the whole name:
// 201 bytes, a length no whole name is used at, so no two names share a key and
// a run never takes the files of one bulletin (NAME.0) for another's (NAME).
namespace replacement_names {

// How many fresh names a replacement tries before it gives up.
constexpr int kNameAttempts = 100;
constexpr std::string_view kNewTag = "new-";
constexpr std::string_view kOldTag = "old-";

// How names are told apart where the names are kept: byte for byte, or with
// the letters A to Z and a to z taken for one another (Windows).
enum class NameCase { kExact, kFolded };

// ".<key>.podium-". With kFolded, names that differ in the case of their letters
// alone get keys that differ in that case alone.
std::string Prefix(std::string_view name, NameCase names = NameCase::kExact);

// ".<key>.podium-lock": the run lock beside the combined bulletin `name`.
std::string LockName(std::string_view name, NameCase names = NameCase::kExact);

// Six characters of `alphabet` that differ from call to call and from process to
// process; creating the file exclusively makes a clash harmless, so they need
// not be unpredictable.
std::string UniqueSuffix(std::uint64_t processId, std::string_view alphabet);

// What kind of leftover a directory entry is, from `rest`, its name after the
// prefix: the new bytes, a kept old file, or a bare ".<name>.podium-XXXXXX" of
// an older version; nullopt for any other name (the run lock among them).
enum class Leftover { kNew, kOld, kBare };
std::optional<Leftover> LeftoverOf(std::string_view rest);

}  // namespace replacement_names

}  // namespace podium
