// An orbit camera turned by dragging, with damped rotation and distance. In the menu it is a plain
// drag-to-orbit camera; where the player paints on a vehicle it also keeps camera drags and paint
// strokes apart.
#pragma once

#include <vector>

#include "platform/engine/engine.h"
#include "platform/packages/painting/decal_painter.h"
#include "platform/packages/painting/screen_hit_painter.h"

namespace game {

class CameraRotate final : public platform::Component {
 public:
  platform::Ref<platform::Transform> targetObject;
  platform::Vec3 targetOffset{0, 0, 0};
  float averageDistance = 5;
  float maxDistance = 20;
  float minDistance = 0.6f;
  float xSpeed = 200;
  float ySpeed = 200;
  int yMinLimit = -80;
  int yMaxLimit = 80;
  float zoomDampening = 5;
  float xDeg = 0, yDeg = 0;
  float currentDistance = 0, desiredDistance = 0;
  platform::Quat currentRotation{1, 0, 0, 0}, desiredRotation{1, 0, 0, 0}, rotation{1, 0, 0, 0};
  platform::Vec3 position{0, 0, 0};
  static inline platform::ProcessStatic<platform::Ref<CameraRotate>> instance;
  bool isMainMenu = false;
  bool isDragging = false;
  std::vector<platform::Ref<platform::DecalPainter>> p3dPaintDecal;
  std::vector<platform::Ref<platform::ScreenHitPainter>> p3dHitScreen;

  static void Describe(platform::TypeInfo<CameraRotate>& t);

  void OnBeginDrag();
  void OnEndrag();
  void EnablePaint();
  platform::Routine SetPos(float x, float y, float dd);
  // The routine form scripts and bindings reach: "x y dd" in one argument.
  void SetPosText(std::string xyz);

  static float ClampAngle(float a, float lo, float hi);

 protected:
  void OnCreate() override { instance = this; }
  void OnStart() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void Init();
  void Blend(float factor);
  bool started_ = false;
};

}  // namespace game
