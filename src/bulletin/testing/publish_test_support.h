#pragma once

// For the bulletin layer's tests: publishes one bulletin file on its own.

#include <string>

#include "bulletin/bulletin_file.h"
#include "bulletin/publish.h"
#include "platform/testing/doubles.h"

namespace podium::testing {

inline void Publish(BulletinFile& bulletin) {
  RecordingDiagnostics diagnostics;
  ReplacementFile* file = &bulletin.Finish();
  const NamedOutput output{"", file->path()};
  PublishAll(std::span(&file, 1), std::span(&output, 1),
             PublishLog{diagnostics, [](int code) { return std::to_string(code); }}, [] {});
}

}  // namespace podium::testing
