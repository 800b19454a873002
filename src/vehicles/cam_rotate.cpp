#include "vehicles/cam_rotate.h"

#include <algorithm>

#include "platform/input/input.h"

using platform::Input;

void CamRotate::Update() {
  const float dt = float(platform::Time::deltaTime());
  if (camObj && target) camObj->SetRotation(glm::slerp(camObj->rotation(), target->rotation(), std::clamp(dt * 10, 0.f, 1.f)));
  if (!target) return;
  if (Input::GetMouseButtonDown(0)) {
    prevPos = Input::mousePosition();
  } else if (Input::GetMouseButton(0)) {
    platform::Vec3 p = Input::mousePosition();
    if (!(dragCamera && dragCamera->isDragging)) target->Rotate({0, (p.x - prevPos.x) / 5, 0});
    prevPos = p;
  } else {
    target->Rotate({0, speed * dt, 0});
  }
}
