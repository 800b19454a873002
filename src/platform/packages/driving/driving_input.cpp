#include "platform/packages/driving/driving_input.h"

#include <algorithm>

#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace platform::driving_detail {

namespace {
// The gamepad triggers, by the names the windowed backend gives them (0..1).
constexpr const char* kThrottleTrigger = "Throttle";
constexpr const char* kBrakeTrigger = "Brake";
}  // namespace

DriveSample ReadDrive() {
  DriveSample s;
  Input* in = Input::Current();
  if (!in) return s;
  // "Vertical" and "Horizontal" already fold the keys (W/S/A/D, arrows) and the left stick.
  const float triggers =
      std::clamp(in->Axis(kThrottleTrigger), 0.f, 1.f) - std::clamp(in->Axis(kBrakeTrigger), 0.f, 1.f);
  s.drive = std::clamp(Stronger(in->Axis("Vertical"), triggers), -1.f, 1.f);
  s.steer = std::clamp(in->Axis("Horizontal"), -1.f, 1.f);
  s.handbrake = in->KeyHeld("Space") ? 1.f : 0.f;
  return s;
}

Vec2 ReadMove() {
  Input* in = Input::Current();
  if (!in) return Vec2(0);
  return Vec2(std::clamp(in->Axis("Horizontal"), -1.f, 1.f), std::clamp(in->Axis("Vertical"), -1.f, 1.f));
}

bool RunHeld() {
  Input* in = Input::Current();
  return in && (in->KeyHeld("LeftShift") || in->KeyHeld("RightShift"));
}

bool JumpPressed() {
  Input* in = Input::Current();
  return in && in->KeyPressed("Space");
}

Vec2 ReadLook() {
  Input* in = Input::Current();
  if (!in) return Vec2(0);
  // The view turns while the pointer is held and dragged (a finger, or the left mouse button).
  bool held = !in->touches().empty() && in->touches().front().phase != TouchPhase::Ended;
  return held ? in->pointerDelta() : Vec2(0);
}

bool PointerPosition(Vec2& out) {
  Input* in = Input::Current();
  if (!in) return false;
  out = in->pointerPosition();
  return true;
}

Vec2 ScreenSize() { return UiSystem::ActiveScreenSize(); }

}  // namespace platform::driving_detail
