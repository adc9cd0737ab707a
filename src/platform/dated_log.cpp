#include "platform/dated_log.h"

#include <cstdio>

#include "platform/message_path.h"

namespace podium {

std::string IsoDateTime(const CalendarDate& date, const TimeOfDay& time) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", date.year, date.month, date.day,
                time.hours, time.minutes, time.seconds);
  return text;
}

void DatedLog::Line(std::string_view text) {
  inner_.Line(text);
  Add(text);
}

void DatedLog::Summary(std::string_view text) {
  inner_.Summary(text);
  Add(text);
}

void DatedLog::Add(std::string_view text) {
  std::string line = stamp_ + " podium: ";
  line.append(text).append("\n");
  if (!decided_) {
    held_.push_back(std::move(line));
  } else if (file_) {
    const std::string why = file_->Append(line);
    if (!why.empty()) {
      file_.reset();
      inner_.Line("warning: " + label_ + ": " + MessagePath(path_) +
                  ": a line could not be added, nothing more is: " + why);
    }
  }
}

void DatedLog::Open(std::unique_ptr<AppendFile> file) {
  decided_ = true;
  file_ = std::move(file);
  std::vector<std::string> held = std::move(held_);
  held_.clear();
  std::string lines;
  for (const std::string& line : held) {
    lines += line;
  }
  if (!lines.empty()) {
    if (const std::string why = file_->Append(lines); !why.empty()) {
      file_.reset();
      inner_.Line("warning: " + label_ + ": " + MessagePath(path_) +
                  ": the log could not be written: " + why);
    }
  }
}

void DatedLog::NotWritten(std::string_view why) {
  decided_ = true;
  held_.clear();
  file_.reset();
  inner_.Line("warning: " + label_ + ": " + MessagePath(path_) +
              ": the log was not written: " + std::string(why));
}

}  // namespace podium
