#include "platform/posix/speaker.h"

#include "platform/terminal/output.h"

namespace podium {

void PosixSpeaker::Bell() {
  // A bell that cannot be rung is no reason to stop the run.
  if (isTerminal_) {
    WriteAll(fd_, "\a");
  }
}

void PosixSpeaker::Tone(int, double) { Bell(); }

}  // namespace podium
