// DrivingPanel: the on-screen driving controls. Throttle, brake, handbrake, left and right are
// hold buttons (PointerEvents on their objects, added when missing); the steering source follows
// VehicleController::mobileControlMode: 0 the left and right buttons, 1 tilt (a device sensor
// value fed through SetTilt, else the pointer's x across the screen, centre straight), 2 the
// SteeringWheel.
// The live panel feeds every vehicle under player control.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/engine.h"

namespace platform {

class SteeringWheel;

class DrivingPanel final : public Component {
 public:
  Ref<SceneObject> throttleButton, brakeButton, leftButton, rightButton, handbrakeButton;
  Ref<SteeringWheel> steeringWheel;
  // Shown in button mode only (the left and right buttons themselves when unset).
  Ref<SceneObject> buttonsGroup;
  // A slot for the level's reset button; the panel keeps it with the other controls but leaves
  // its click to whatever content binds.
  Ref<SceneObject> resetButton;
  float tiltSensitivity = 2;  // steer per unit of tilt (sensor) or per half screen (pointer)
  float tiltDeadZone = 0.05f;
  bool tiltFromPointer = true;

  static void Describe(TypeInfo<DrivingPanel>& t);

  // The enabled panel that feeds the player's vehicle (the last one enabled), or null.
  static DrivingPanel* Active();

  float throttle() const { return throttleHeld_ ? 1.f : 0.f; }
  float brake() const { return brakeHeld_ ? 1.f : 0.f; }
  float handbrake() const { return handbrakeHeld_ ? 1.f : 0.f; }
  // Steering for a control mode, -1..1.
  float SteerFor(int mode) const;
  float steer() const;  // for the current mode

  // Hold handlers (also bindable in scene data).
  void ThrottleDown() { throttleHeld_ = true; }
  void ThrottleUp() { throttleHeld_ = false; }
  void BrakeDown() { brakeHeld_ = true; }
  void BrakeUp() { brakeHeld_ = false; }
  void LeftDown() { leftHeld_ = true; }
  void LeftUp() { leftHeld_ = false; }
  void RightDown() { rightHeld_ = true; }
  void RightUp() { rightHeld_ = false; }
  void HandbrakeDown() { handbrakeHeld_ = true; }
  void HandbrakeUp() { handbrakeHeld_ = false; }
  void ReleaseAll();

  // A device tilt reading, -1 (left) .. 1 (right); once fed it replaces the pointer.
  void SetTilt(float tilt) {
    tilt_ = tilt;
    hasSensor_ = true;
  }

  void Update() override;

 protected:
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Hook {
    Ref<SceneObject> object;
    Ref<Component> events;
    uint64_t down = 0, up = 0;
  };
  void HookButton(const Ref<SceneObject>& button, bool DrivingPanel::*flag);
  void ApplyMode(int mode);

  bool throttleHeld_ = false, brakeHeld_ = false, leftHeld_ = false, rightHeld_ = false, handbrakeHeld_ = false;
  float tilt_ = 0;
  bool hasSensor_ = false;
  mutable bool pointerSeen_ = false;
  int shownMode_ = -1;
  std::vector<Hook> hooks_;
  std::vector<std::pair<Ref<SceneObject>, bool DrivingPanel::*>> holds_;
};

}  // namespace platform
