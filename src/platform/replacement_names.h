#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace podium {

// The names a replacement file gives its temporary files beside the target
// `name`, the same on every system: ".<name>.podium-new-XXXXXX" for the new
// bytes and ".<name>.podium-old-XXXXXX" for the kept old file, where XXXXXX are
// six letters and digits. A later run finds a dead run's leftovers by them.
namespace replacement_names {

// How many fresh names a replacement tries before it gives up.
constexpr int kNameAttempts = 100;
constexpr std::string_view kNewTag = "new-";
constexpr std::string_view kOldTag = "old-";

// ".<name>.podium-", the name cut to 200 bytes so that the whole temporary name
// stays within the 255 a name may have.
std::string Prefix(std::string_view name);

// Six characters of `alphabet` that differ from call to call and from process to
// process; creating the file exclusively makes a clash harmless, so they need
// not be unpredictable.
std::string UniqueSuffix(std::uint64_t processId, std::string_view alphabet);

// What kind of leftover a directory entry is, from `rest`, its name after the
// prefix: the new bytes, a kept old file, or a bare ".<name>.podium-XXXXXX" of
// an older version; nullopt for any other name.
enum class Leftover { kNew, kOld, kBare };
std::optional<Leftover> LeftoverOf(std::string_view rest);

}  // namespace replacement_names

}  // namespace podium
