#include "platform/packages/driving/steering_wheel.h"

#include <algorithm>

#include "platform/packages/driving/driving_math.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void SteeringWheel::Grab(const PointerEventData& e) {
  if (held_) return;
  held_ = true;
  grabAngle_ = angle;
  grabX_ = e.pressPosition.x;
}

void SteeringWheel::Follow(const PointerEventData& e) {
  if (!held_) Grab(e);
  float width = ScreenRectOf(gameObject()).size().x;
  if (width <= 0) return;
  // The width of the widget spans the whole travel from the grab point: a full lock.
  float perPixel = 2 * maxAngle / width;
  angle = std::clamp(grabAngle_ + (e.position.x - grabX_) * perPixel, -maxAngle, maxAngle);
}

void SteeringWheel::Release() { held_ = false; }

void SteeringWheel::OnPointerDown(const PointerEventData& e) { Grab(e); }
void SteeringWheel::OnPointerUp(const PointerEventData&) { Release(); }
void SteeringWheel::OnBeginDrag(const PointerEventData& e) { Follow(e); }
void SteeringWheel::OnDrag(const PointerEventData& e) { Follow(e); }
void SteeringWheel::OnEndDrag(const PointerEventData&) { Release(); }
void SteeringWheel::OnDisable() { Release(); }

void SteeringWheel::Update() {
  // The wheel springs back on unscaled time, so a paused game does not leave it turned.
  if (!held_)
    angle = driving_detail::MoveTowards(angle, 0, returnSpeed * static_cast<float>(Time::unscaledDeltaTime()));
  // The picture turns with the wheel (clockwise is a negative turn about the screen's z axis).
  transform().SetLocalRotation(glm::angleAxis(glm::radians(-angle), Vec3(0, 0, 1)));
}

}  // namespace platform
