#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/diagnostics.h"
#include "platform/files.h"

namespace podium {

// "2027-01-03T04:30:00": a date and time in ISO 8601's extended form, local time.
std::string IsoDateTime(const CalendarDate& date, const TimeOfDay& time);

// The run's lines said on `inner` (standard error) as always, and added to a log
// file too, each after the run's start date and time:
// "2027-01-03T04:30:00 podium: wrote ...", so a log of many nights tells them
// apart. The summary goes to the log even where `inner` leaves it out.
//
// The log is opened only once the run has checked it as one of its outputs:
// until Open or NotWritten the lines are held, then written in their order. A
// log that cannot be written never changes how the run ends: it is one warning
// on `inner`, and the log takes no more lines.
class DatedLog : public Diagnostics {
 public:
  // `label` names the log in its warnings ("--log"), `path` is as given.
  DatedLog(Diagnostics& inner, std::string label, std::string path, std::string stamp)
      : inner_(inner), label_(std::move(label)), path_(std::move(path)), stamp_(std::move(stamp)) {}

  void Line(std::string_view text) override;
  void Summary(std::string_view text) override;

  // The log passed: the held lines are written, and every later one.
  void Open(std::unique_ptr<AppendFile> file);
  // The log is not written: `why` as a warning on `inner`, and the held lines
  // are dropped.
  void NotWritten(std::string_view why);
  // Whether Open or NotWritten was called.
  bool decided() const { return decided_; }
  const std::string& path() const { return path_; }
  const std::string& label() const { return label_; }

 private:
  void Add(std::string_view text);

  Diagnostics& inner_;
  std::string label_;
  std::string path_;
  std::string stamp_;
  std::vector<std::string> held_;
  std::unique_ptr<AppendFile> file_;
  bool decided_ = false;
};

}  // namespace podium
