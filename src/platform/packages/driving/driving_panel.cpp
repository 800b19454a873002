/*
 * Turns presses on the on-screen controls into throttle, brake, handbrake and steering values that
 * callers poll. Pointer listeners hooked up at start set and clear hold flags; steering is worked
 * out on request from those flags, a tilt reading, the pointer or the wheel. Enabled panels share
 * one list, whose order decides which of them drives. Each update first matches the visible
 * controls to the current control mode, then drops holds whose button is no longer showing.
 */
#include "platform/packages/driving/driving_panel.h"

#include <algorithm>
#include <cmath>

#include "platform/packages/driving/driving_input.h"
#include "platform/packages/driving/steering_wheel.h"
#include "platform/packages/driving/vehicle_controller.h"
#include "platform/ui/pointer_events.h"

namespace platform {

namespace {

// Panels in the order they were enabled; the last live one drives.
ProcessStatic<std::vector<Ref<DrivingPanel>>>& Enabled() {
  static ProcessStatic<std::vector<Ref<DrivingPanel>>> panels;
  return panels;
}

void Show(const Ref<SceneObject>& o, bool on) {
  if (SceneObject* p = o.get(); p && p->activeSelf() != on) p->SetActive(on);
}

}  // namespace

void DrivingPanel::Describe(TypeInfo<DrivingPanel>& t) {
  t.field("throttleButton", &DrivingPanel::throttleButton)
      .field("brakeButton", &DrivingPanel::brakeButton)
      .field("leftButton", &DrivingPanel::leftButton)
      .field("rightButton", &DrivingPanel::rightButton)
      .field("handbrakeButton", &DrivingPanel::handbrakeButton)
      .field("steeringWheel", &DrivingPanel::steeringWheel)
      .field("buttonsGroup", &DrivingPanel::buttonsGroup)
      .field("resetButton", &DrivingPanel::resetButton)
      .field("tiltSensitivity", &DrivingPanel::tiltSensitivity)
      .field("tiltDeadZone", &DrivingPanel::tiltDeadZone)
      .field("tiltFromPointer", &DrivingPanel::tiltFromPointer)
      .method("ThrottleDown", &DrivingPanel::ThrottleDown)
      .method("ThrottleUp", &DrivingPanel::ThrottleUp)
      .method("BrakeDown", &DrivingPanel::BrakeDown)
      .method("BrakeUp", &DrivingPanel::BrakeUp)
      .method("LeftDown", &DrivingPanel::LeftDown)
      .method("LeftUp", &DrivingPanel::LeftUp)
      .method("RightDown", &DrivingPanel::RightDown)
      .method("RightUp", &DrivingPanel::RightUp)
      .method("HandbrakeDown", &DrivingPanel::HandbrakeDown)
      .method("HandbrakeUp", &DrivingPanel::HandbrakeUp)
      .method("ReleaseAll", &DrivingPanel::ReleaseAll)
      .method("SetTilt", &DrivingPanel::SetTilt);
}

DrivingPanel* DrivingPanel::Active() {
  auto& v = Enabled().get();
  std::erase_if(v, [](const Ref<DrivingPanel>& r) { return !r; });
  for (auto it = v.rbegin(); it != v.rend(); ++it)
    if ((*it)->isActiveAndEnabled()) return it->get();
  return nullptr;
}

void DrivingPanel::OnEnable() {
  auto& v = Enabled().get();
  // Removing this panel before appending it keeps it in the list once and moves a re-enabled panel
  // to the end, where Active() looks first. With A and B enabled, turning A off and on gives B, A,
  // so A drives.
  std::erase_if(v, [this](const Ref<DrivingPanel>& r) { return !r || r.get() == this; });
  v.emplace_back(this);
}

void DrivingPanel::OnDisable() {
  // The flags outlive the disabled state: a pedal held now would still read as pressed after
  // re-enabling.
  ReleaseAll();
  std::erase_if(Enabled().get(), [this](const Ref<DrivingPanel>& r) { return !r || r.get() == this; });
}

void DrivingPanel::OnStart() {
  HookButton(throttleButton, &DrivingPanel::throttleHeld_);
  HookButton(brakeButton, &DrivingPanel::brakeHeld_);
  HookButton(leftButton, &DrivingPanel::leftHeld_);
  HookButton(rightButton, &DrivingPanel::rightHeld_);
  HookButton(handbrakeButton, &DrivingPanel::handbrakeHeld_);
  ApplyMode(VehicleController::mobileControlMode);
}

void DrivingPanel::OnDestroy() {
  for (Hook& h : hooks_) {
    auto* events = dynamic_cast<PointerEvents*>(h.events.get());
    // The button's events component may be gone before the panel, which leaves nothing to unhook.
    if (!events) continue;
    events->pointerDown.RemoveListener(h.down);
    events->pointerUp.RemoveListener(h.up);
  }
  hooks_.clear();
}

void DrivingPanel::HookButton(const Ref<SceneObject>& button, bool DrivingPanel::*flag) {
  SceneObject* o = button.get();
  if (!o) return;
  auto* events = o->GetComponent<PointerEvents>();
  if (!events) events = o->AddComponent<PointerEvents>();
  // The listeners capture a Ref rather than a bare this, so a press arriving after the panel is
  // gone finds null and does nothing.
  Ref<DrivingPanel> self = this;
  Hook h;
  h.object = o;
  h.events = events;
  h.down = events->pointerDown.AddListener([self, flag](const PointerEventData&) {
    if (DrivingPanel* p = self.get()) p->*flag = true;
  });
  h.up = events->pointerUp.AddListener([self, flag](const PointerEventData&) {
    if (DrivingPanel* p = self.get()) p->*flag = false;
  });
  hooks_.push_back(h);
  holds_.emplace_back(button, flag);
}

void DrivingPanel::ReleaseAll() { throttleHeld_ = brakeHeld_ = leftHeld_ = rightHeld_ = handbrakeHeld_ = false; }

float DrivingPanel::SteerFor(int mode) const {
  switch (mode) {
    case 1: {
      float tilt = 0;
      // One SetTilt call is enough to switch to the sensor for good, since hasSensor_ is not
      // cleared again.
      if (hasSensor_) {
        tilt = tilt_;
      } else if (Vec2 p; tiltFromPointer && driving_detail::PointerPosition(p)) {
        // A pointer that has never been anywhere (headless, no mouse yet) does not tilt.
        if (p != Vec2(0)) pointerSeen_ = true;
        Vec2 screen = driving_detail::ScreenSize();
        // Maps 0..width to -1..1: a pointer at 75% of the width gives 0.5, which the default
        // sensitivity of 2 turns into full right.
        if (pointerSeen_ && screen.x > 0) tilt = (p.x / screen.x) * 2 - 1;
      }
      // The dead zone is cut off, not subtracted, so steering starts with a small jump: with the
      // defaults 0.04 gives 0 and 0.06 gives 0.12.
      if (std::abs(tilt) < tiltDeadZone) return 0;
      return std::clamp(tilt * tiltSensitivity, -1.f, 1.f);
    }
    case 2: {
      const SteeringWheel* w = steeringWheel.get();
      return w && w->isActiveAndEnabled() ? std::clamp(w->value(), -1.f, 1.f) : 0.f;
    }
    // Left and right held together cancel out to 0.
    default: return (rightHeld_ ? 1.f : 0.f) - (leftHeld_ ? 1.f : 0.f);
  }
}

float DrivingPanel::steer() const { return SteerFor(VehicleController::mobileControlMode); }

void DrivingPanel::ApplyMode(int mode) {
  shownMode_ = mode;
  if (buttonsGroup) {
    Show(buttonsGroup, mode == 0);
  } else {
    Show(leftButton, mode == 0);
    Show(rightButton, mode == 0);
  }
  if (SteeringWheel* w = steeringWheel.get()) Show(Ref<SceneObject>(&w->gameObject()), mode == 2);
}

void DrivingPanel::Update() {
  // Runs before the hold check, so a steering button hidden by a mode change loses its hold in the
  // same update.
  if (shownMode_ != VehicleController::mobileControlMode) ApplyMode(VehicleController::mobileControlMode);
  // A control hidden while held would never see its release.
  for (auto& [object, flag] : holds_) {
    SceneObject* o = object.get();
    // Testing the whole hierarchy also catches a button hidden through a parent, such as
    // buttonsGroup.
    if (this->*flag && (!o || !o->activeInHierarchy())) this->*flag = false;
  }
}

}  // namespace platform
