#pragma once

#include <string>

#include "config/settings.h"
#include "history/activity_file.h"
#include "platform/dated_log.h"
#include "platform/environment.h"
#include "run/console_screens.h"

namespace podium {

// What every step of one run shares: the world it talks to, its screens and the
// settings once they are loaded (empty until then, so an ending that comes
// earlier shows empty texts).
struct RunContext {
  explicit RunContext(Environment& environment)
      : env(environment), screens(environment.screen, environment.memory) {}

  Environment& env;
  ConsoleScreens screens;
  Settings settings;
  // The setting the current step works on, "Users (podium.cfg line 14)", so the
  // diagnosis of a failure can name it; empty where the failure names its file.
  std::string subject;
  // That setting's path, for a failure whose detail does not name it.
  std::string subjectPath;
  // The dated log the run's lines also go to (env.diagnostics is it), or none.
  DatedLog* log = nullptr;
  // Whether a warning fails the run (--strict).
  bool strict = false;
  // Tonight's totals for the activity file, when the run keeps one: both
  // passes give it every record they read.
  ActivityTotals* activity = nullptr;
};

}  // namespace podium
