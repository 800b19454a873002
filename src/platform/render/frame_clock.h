// FrameClock: the window's frame slots and frame lengths, on a clock in seconds. Frames are due
// one period apart; a frame that starts more than a period after it was due begins a new run of
// slots, so lost time is not made up in a rush. The length a frame is given is the real time
// since the last frame started, never the slots' spacing: when frames come late (a software
// rasteriser, a slow machine) the game's clock still keeps to the wall clock.
#pragma once

namespace platform {

class FrameClock {
 public:
  bool started() const { return started_; }
  // When the next frame is due; only meaningful once a frame has started.
  double Due(double period) const { return slot_ + period; }
  // A frame starts at `now`: the seconds since the last one started (`period` for the first).
  double Start(double now, double period) {
    if (!started_) {
      started_ = true;
      slot_ = last_ = now;
      return period;
    }
    const double due = Due(period);
    slot_ = now - due > period ? now : due;
    const double length = now - last_;
    last_ = now;
    return length;
  }

 private:
  bool started_ = false;
  double slot_ = 0;  // when the current frame was due
  double last_ = 0;  // when it really started
};

}  // namespace platform
