// A drag-orbit camera at a fixed distance within a pitch band, with the same guard against
// turning while a paint stroke is drawn.
#pragma once

#include <vector>

#include "platform/engine/engine.h"
#include "platform/packages/painting/decal_painter.h"
#include "platform/packages/painting/screen_hit_painter.h"

namespace game {

class CameraOrbit final : public platform::Component {
 public:
  float xRot = 0;  // pitch
  float yRot = 0;  // yaw
  float distance = 5;
  platform::Ref<platform::Transform> target;
  std::vector<platform::Ref<platform::DecalPainter>> p3dPaintDecal;
  std::vector<platform::Ref<platform::ScreenHitPainter>> p3dHitScreen;
  platform::Vec3 prevPos{0, 0, 0};

  static constexpr float kLowestPitch = -65, kHighestPitch = -10;

  static void Describe(platform::TypeInfo<CameraOrbit>& t);

  void OnBeginDrag();
  void OnEndDrag();
  void EnablePaint();

 protected:
  void OnStart() override;
  void Update() override;
};

}  // namespace game
