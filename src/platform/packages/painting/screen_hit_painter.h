// ScreenHitPainter: paints where the held primary pointer's ray, from the main camera, meets a
// paintable body, using the decal painter's brush. `canPaint` false holds it off (the orbit
// cameras clear it while the player turns the camera); releasing the pointer ends the stroke.
#pragma once

#include <vector>

#include "platform/engine/engine.h"
#include "platform/media/camera.h"
#include "platform/packages/painting/decal_painter.h"
#include "platform/packages/painting/paintable_texture.h"

namespace platform {

class ScreenHitPainter final : public Component {
 public:
  bool canPaint = true;
  Ref<DecalPainter> painter;                   // absent: the one on this object
  std::vector<Ref<PaintableTexture>> targets;  // empty: every paintable texture in the scene
  Ref<Camera> camera;                          // absent: the main camera

  static void Describe(TypeInfo<ScreenHitPainter>& t) {
    t.field("canPaint", &ScreenHitPainter::canPaint)
        .field("painter", &ScreenHitPainter::painter)
        .field("targets", &ScreenHitPainter::targets)
        .field("camera", &ScreenHitPainter::camera);
  }

  struct Hit {
    PaintableTexture* target = nullptr;
    Vec2 uv{0, 0};
    float distance = 0;
  };
  // The nearest body under a screen pixel; no target when there is none (or no camera).
  Hit RaycastScreen(Vec2 screenPx) const;

  DecalPainter* activePainter() const;

 protected:
  void Update() override;
  void OnDisable() override;
};

}  // namespace platform
