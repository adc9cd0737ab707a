#pragma once

namespace podium {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Bell() = 0;
  // A tone of `hertz` for `ticks` of the PC timer (18.2 a second).
  virtual void Tone(int hertz, double ticks) = 0;
};

}  // namespace podium
