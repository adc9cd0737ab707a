#pragma once

#include <string>

#include "platform/screen.h"

namespace podium {

// Shows the screen where standard output is not a terminal (a nightly batch's
// log): no control sequence at all, only the text of each screen as plain UTF-8
// lines, trailing blanks and trailing empty rows dropped, written just before
// the screen is cleared and once more when the run ends. A blank screen writes
// nothing, so the log holds each screen the run finished, once.
class PlainTextObserver : public ScreenObserver {
 public:
  PlainTextObserver(const Screen& screen, int fd) : screen_(screen), fd_(fd) {}
  ~PlainTextObserver() override;
  PlainTextObserver(const PlainTextObserver&) = delete;
  PlainTextObserver& operator=(const PlainTextObserver&) = delete;

  void Changed(const Screen&) override {}
  void BeforeClear(const Screen& screen) override;
  void Present(const Screen&) override {}

 private:
  void Write(const Screen& screen);

  const Screen& screen_;
  int fd_;
};

// The screen's text as PlainTextObserver writes it: one line per row up to the
// last row that is not blank, each ending in '\n'; empty for a blank screen.
std::string PlainScreenText(const Screen& screen);

}  // namespace podium
