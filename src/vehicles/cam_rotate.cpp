/*
 * Turns the target by drag or idle spin and eases the camera pivot after it, once per frame.
 */
#include "vehicles/cam_rotate.h"

#include <algorithm>

#include "platform/engine/required.h"
#include "platform/input/input.h"

namespace game {

using platform::Input;

void CamRotate::Update() {
  const float dt = float(platform::Time::deltaTime());
  if (!SB_REQUIRED(target)) return;
  if (SB_REQUIRED(camObj))
    camObj->SetRotation(glm::slerp(camObj->rotation(), target->rotation(), std::clamp(dt * 10, 0.f, 1.f)));
  if (Input::GetMouseButtonDown(0)) {
    prevPos = Input::mousePosition();
  } else if (Input::GetMouseButton(0)) {
    platform::Vec3 p = Input::mousePosition();
    if (!(dragCamera && dragCamera->isDragging)) target->Rotate({0, (p.x - prevPos.x) / 5, 0});
    // Stored even while the camera owns the drag, so the target does not jump when that drag ends.
    prevPos = p;
  } else {
    target->Rotate({0, speed * dt, 0});
  }
}

}  // namespace game
