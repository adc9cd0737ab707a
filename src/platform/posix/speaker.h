#pragma once

#include "platform/speaker.h"

namespace podium {

// The terminal's bell. A terminal has no tone of its own pitch, so a tone rings
// the bell once. When standard output is not a terminal (a batch log) nothing is
// written: a BEL byte in a log file helps nobody.
class PosixSpeaker : public Speaker {
 public:
  // Rings on `fd` when `isTerminal`.
  PosixSpeaker(int fd, bool isTerminal) : fd_(fd), isTerminal_(isTerminal) {}
  void Bell() override;
  void Tone(int hertz, double ticks) override;

 private:
  int fd_;
  bool isTerminal_;
};

}  // namespace podium
