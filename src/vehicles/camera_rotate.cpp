/*
 * Orbits a target with eased rotation and distance. Drags and SetPos change the goals xDeg, yDeg
 * and desiredDistance; LateUpdate then moves the actual rotation and distance part of the way
 * toward them and derives the position last, since it depends on both. Init sets the starting
 * state at the start and again on later enablings. Outside the menu, the drag handlers also switch
 * the screen painters, so that one gesture does not both turn the camera and paint.
 */
#include "vehicles/camera_rotate.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/engine/required.h"
#include "platform/input/input.h"

namespace game {

using platform::Quat;
using platform::Vec3;

void CameraRotate::Describe(platform::TypeInfo<CameraRotate>& t) {
  t.field("targetObject", &CameraRotate::targetObject)
      .required()
      .field("targetOffset", &CameraRotate::targetOffset)
      .field("averageDistance", &CameraRotate::averageDistance)
      .field("maxDistance", &CameraRotate::maxDistance)
      .field("minDistance", &CameraRotate::minDistance)
      .field("xSpeed", &CameraRotate::xSpeed)
      .field("ySpeed", &CameraRotate::ySpeed)
      .field("yMinLimit", &CameraRotate::yMinLimit)
      .field("yMaxLimit", &CameraRotate::yMaxLimit)
      .field("zoomDampening", &CameraRotate::zoomDampening)
      .field("xDeg", &CameraRotate::xDeg)
      .field("yDeg", &CameraRotate::yDeg)
      .field("currentDistance", &CameraRotate::currentDistance)
      .field("desiredDistance", &CameraRotate::desiredDistance)
      .field("position", &CameraRotate::position)
      .field("isMainMenu", &CameraRotate::isMainMenu)
      .field("isDragging", &CameraRotate::isDragging)
      .field("p3dPaintDecal", &CameraRotate::p3dPaintDecal)
      .field("p3dHitScreen", &CameraRotate::p3dHitScreen);
  // These strings are lookup names. OnEndrag passes "EnablePaint" to Invoke, so the two must stay
  // the same, and "SetPos" leads to the text form rather than to the routine.
  t.method("OnBeginDrag", &CameraRotate::OnBeginDrag)
      .method("OnEndrag", &CameraRotate::OnEndrag)
      .method("EnablePaint", &CameraRotate::EnablePaint)
      .method("SetPos", &CameraRotate::SetPosText);
}

// Wraps by a single turn before clamping, so a yaw of 362 becomes 2 instead of sticking at 360. A
// value beyond two turns is not fully unwound and ends at the limit.
float CameraRotate::ClampAngle(float a, float lo, float hi) {
  if (a < -360) a += 360;
  if (a > 360) a -= 360;
  return std::clamp(a, lo, hi);
}

void CameraRotate::OnStart() {
  if (!isMainMenu) {
    p3dHitScreen.assign(p3dPaintDecal.size(), {});
    for (size_t i = 0; i < p3dPaintDecal.size(); ++i)
      if (auto* decal = p3dPaintDecal[i].get())
        p3dHitScreen[i] = decal->gameObject().GetComponent<platform::ScreenHitPainter>();
  }
  started_ = true;
  Init();
}

void CameraRotate::OnEnable() {
  // The first enabling comes before the start, which runs Init itself once the painters are known.
  if (started_) Init();
}

// Resets the drag and the distance but leaves xDeg and yDeg alone, so LateUpdate steers toward
// those angles from wherever the camera stands.
void CameraRotate::Init() {
  platform::Transform& cam = transform();
  // A target made here lies averageDistance ahead of the camera, so with a zero offset the
  // position computed below equals the present one. It is kept and reused by later calls.
  if (!targetObject) {
    platform::SceneObject* go = platform::Engine::Get().CreateObject("Cam Target");
    go->transform().SetPosition(cam.position() + cam.forward() * averageDistance);
    targetObject = &go->transform();
  }
  isDragging = false;
  currentDistance = desiredDistance = averageDistance;
  position = cam.position();
  rotation = currentRotation = desiredRotation = cam.rotation();
  position = targetObject->position() - (rotation * Vec3(0, 0, 1) * currentDistance + targetOffset);
}

void CameraRotate::Blend(float factor) {
  currentRotation = transform().rotation();
  // q and -q are the same rotation; blending toward the one on the near side keeps the camera on
  // the shorter way round when the yaw wraps past a full turn.
  const Quat toward = glm::dot(currentRotation, desiredRotation) < 0 ? -desiredRotation : desiredRotation;
  rotation = glm::normalize(glm::lerp(currentRotation, toward, std::clamp(factor, 0.f, 1.f)));
  transform().SetRotation(rotation);
}

void CameraRotate::LateUpdate() {
  // With zoomDampening at 5 this is 0.1 of the remaining gap per call, doubled to 0.2 for the
  // rotation when not dragging. A distance going from 5 to 10 passes 5.5, then 5.95.
  const float step = zoomDampening * 0.02f;
  if (isDragging) {
    xDeg = ClampAngle(xDeg + platform::Input::GetAxis("Mouse X New") * xSpeed * 0.02f, -360, 360);
    yDeg =
        ClampAngle(yDeg - platform::Input::GetAxis("Mouse Y New") * ySpeed * 0.02f, float(yMinLimit), float(yMaxLimit));
    desiredRotation = platform::EulerToQuat({yDeg, xDeg, 0});
    Blend(step);
  } else {
    // Needed here too, because SetPos writes yDeg without applying the limits.
    yDeg = ClampAngle(yDeg, float(yMinLimit), float(yMaxLimit));
    desiredRotation = platform::EulerToQuat({yDeg, xDeg, 0});
    Blend(step * 2);
  }
  desiredDistance = std::clamp(desiredDistance, minDistance, maxDistance);
  currentDistance += (desiredDistance - currentDistance) * std::clamp(step, 0.f, 1.f);
  if (!SB_REQUIRED(targetObject)) return;
  // The offset is subtracted together with the view direction, so a positive y offset lowers the
  // camera.
  position = targetObject->position() - (rotation * Vec3(0, 0, 1) * currentDistance + targetOffset);
  transform().SetPosition(position);
}

void CameraRotate::OnBeginDrag() {
  if (!isMainMenu)
    for (auto& decal : p3dPaintDecal)
      if (decal && decal->isPainting) return;  // a paint stroke is under way: not a camera drag
  isDragging = true;
  if (!isMainMenu)
    for (auto& hit : p3dHitScreen)
      if (hit) hit->canPaint = false;
}

void CameraRotate::OnEndrag() {
  isDragging = false;
  if (!isMainMenu) Invoke("EnablePaint", 0.05);
}

void CameraRotate::EnablePaint() {
  for (auto& hit : p3dHitScreen)
    if (hit) hit->canPaint = true;
}

namespace {
// Returns the goal itself once it is within one step, which prevents both overshoot and a rounding
// remainder.
float Toward(float from, float to, float maxStep) {
  if (std::abs(to - from) <= maxStep) return to;
  return from + (to > from ? maxStep : -maxStep);
}
}  // namespace

platform::Routine CameraRotate::SetPos(float x, float y, float dd) {
  // Step sizes are fixed up front at a twentieth of each gap: going from 0 to 40 degrees means 2
  // degrees per move.
  const float sx = std::abs(x - xDeg) / 20, sy = std::abs(y - yDeg) / 20, sd = std::abs(dd - desiredDistance) / 20;
  co_await platform::NextFrame{};
  for (int i = 1;; ++i) {
    xDeg = Toward(xDeg, x, sx);
    yDeg = Toward(yDeg, y, sy);
    desiredDistance = Toward(desiredDistance, dd, sd);
    if (i == 20) co_return;  // the twentieth move is the last
    co_await platform::NextFrame{};
  }
}

void CameraRotate::SetPosText(std::string xyz) {
  std::istringstream in(xyz);
  // Preloaded with the current values, so "10 20" changes both angles and keeps the distance.
  float x = xDeg, y = yDeg, dd = desiredDistance;
  in >> x >> y >> dd;
  StartRoutine(SetPos(x, y, dd));
}

}  // namespace game
