/*
 * Places the camera on a sphere around the target from two angles that dragging changes. OnStart
 * finds the painters that sit beside the decals, and Update turns pointer movement into angles and
 * rebuilds the camera's position from them. The drag events do not steer the camera; they switch
 * painting off and back on.
 */
#include "vehicles/camera_orbit.h"

#include <algorithm>

#include "platform/input/input.h"

namespace game {

using platform::Input;

void CameraOrbit::Describe(platform::TypeInfo<CameraOrbit>& t) {
  t.field("xRot", &CameraOrbit::xRot)
      .field("yRot", &CameraOrbit::yRot)
      .field("distance", &CameraOrbit::distance)
      .field("target", &CameraOrbit::target)
      .field("p3dPaintDecal", &CameraOrbit::p3dPaintDecal)
      .field("p3dHitScreen", &CameraOrbit::p3dHitScreen)
      .field("prevPos", &CameraOrbit::prevPos);
  t.method("OnBeginDrag", &CameraOrbit::OnBeginDrag)
      .method("OnEndDrag", &CameraOrbit::OnEndDrag)
      .method("EnablePaint", &CameraOrbit::EnablePaint);
}

void CameraOrbit::OnStart() {
  p3dHitScreen.assign(p3dPaintDecal.size(), {});
  for (size_t i = 0; i < p3dPaintDecal.size(); ++i)
    if (auto* decal = p3dPaintDecal[i].get())
      p3dHitScreen[i] = decal->gameObject().GetComponent<platform::ScreenHitPainter>();
  xRot = std::clamp(xRot, kLowestPitch, kHighestPitch);
}

void CameraOrbit::Update() {
  // Any held pointer turns the camera, whether or not the drag events of a touch area fired.
  if (Input::GetMouseButtonDown(0)) {
    prevPos = Input::mousePosition();
  } else if (Input::GetMouseButton(0)) {
    platform::Vec3 p = Input::mousePosition();
    // Five pixels make one degree: a y change of +50 from a pitch of -15 would give -5 and is held
    // at -10. The band also stays clear of -90, where the view would run parallel to the up axis
    // given to LookAt.
    xRot = std::clamp(xRot + (p.y - prevPos.y) / 5, kLowestPitch, kHighestPitch);
    yRot += (p.x - prevPos.x) / 5;
    prevPos = p;
  }
  if (!target) return;
  const platform::Vec3 centre = target->position();
  transform().SetPosition(centre + platform::EulerToQuat({xRot, yRot, 0}) * platform::Vec3(0, 0, distance));
  transform().LookAt(centre, {0, 1, 0});
}

void CameraOrbit::OnBeginDrag() {
  for (auto& hit : p3dHitScreen)
    if (hit) hit->canPaint = false;
}

// Painting stays off for a further 0.05 seconds after the drag.
void CameraOrbit::OnEndDrag() { Invoke("EnablePaint", 0.05); }

void CameraOrbit::EnablePaint() {
  for (auto& hit : p3dHitScreen)
    if (hit) hit->canPaint = true;
}

}  // namespace game
