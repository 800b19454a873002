// What the driving package reads from the input layer: one place that knows the key names, axes
// and gamepad controls, so that every component agrees on them.
#pragma once

#include "platform/engine/math.h"

namespace platform::driving_detail {

struct DriveSample {
  float drive = 0;      // -1..1: forward (W, Up, "Vertical" > 0, right trigger), back (S, Down, left trigger)
  float steer = 0;      // -1..1: A/Left/D/Right, "Horizontal", left stick x
  float handbrake = 0;  // 0..1: Space, gamepad south button
};

// Keyboard, named axes and gamepad together; of two sources pushing the same way the stronger wins.
DriveSample ReadDrive();

// Walking: x right, y forward (-1..1 each), run modifier, jump press this frame.
Vec2 ReadMove();
bool RunHeld();
bool JumpPressed();

// Camera look: pointer drag and the right stick, in degrees-per-frame-ish units scaled by the caller.
Vec2 ReadLook();

// The primary pointer's screen position (pixels, y up) when the input layer knows one.
bool PointerPosition(Vec2& out);
Vec2 ScreenSize();

// The larger in magnitude of two values.
inline float Stronger(float a, float b) { return (a < 0 ? -a : a) >= (b < 0 ? -b : b) ? a : b; }

}  // namespace platform::driving_detail
