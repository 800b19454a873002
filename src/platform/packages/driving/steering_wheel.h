// SteeringWheel: an on-screen wheel turned by dragging sideways across it. Letting go springs it
// back to the centre. A drag across the widget's whole width is a full lock.
#pragma once

#include "platform/engine/engine.h"
#include "platform/ui/pointer.h"

namespace platform {

class SteeringWheel final : public Component, public PointerHandler {
 public:
  float maxAngle = 270;     // degrees either way at full lock
  float returnSpeed = 540;  // degrees per second back to the centre once released
  float angle = 0;          // current turn in degrees, positive clockwise (steers right)

  static void Describe(TypeInfo<SteeringWheel>& t) {
    t.field("maxAngle", &SteeringWheel::maxAngle)
        .field("returnSpeed", &SteeringWheel::returnSpeed)
        .field("angle", &SteeringWheel::angle);
  }

  // -1 (full left) .. 1 (full right).
  float value() const { return maxAngle > 0 ? angle / maxAngle : 0; }
  bool held() const { return held_; }

  bool HandlesPress() const override { return true; }
  bool HandlesDrag() const override { return true; }
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;

  void Update() override;

 protected:
  void OnDisable() override;

 private:
  void Grab(const PointerEventData& e);
  void Follow(const PointerEventData& e);
  void Release();

  bool held_ = false;
  float grabAngle_ = 0;
  float grabX_ = 0;
};

}  // namespace platform
