// DecalPainter: the brush. It holds the colour, the radius and the selected sticker (none: a
// round brush), and paints strokes: each point of a stroke is joined to the previous one by
// stamps `spacing` radii apart, so a fast drag leaves a line rather than dots. `isPainting` is
// true from the first painted point of a stroke until the stroke ends; the orbit cameras read it
// to tell a paint stroke from a camera drag.
#pragma once

#include <memory>

#include "platform/engine/engine.h"
#include "platform/media/texture.h"
#include "platform/packages/painting/paintable_texture.h"

namespace platform {

class DecalPainter final : public Component {
 public:
  Color color{1, 0, 0, 1};
  float radius = 16;
  PaintRadiusUnit radiusUnit = PaintRadiusUnit::Texels;
  float spacing = 0.5f;             // distance between the stamps of a stroke, in radii
  std::shared_ptr<Sprite> sticker;  // the selected stamp; none: a round brush
  bool isPainting = false;

  static void Describe(TypeInfo<DecalPainter>& t) {
    t.field("color", &DecalPainter::color)
        .field("radius", &DecalPainter::radius)
        .field("radiusUnit", &DecalPainter::radiusUnit)
        .field("spacing", &DecalPainter::spacing)
        .field("sticker", &DecalPainter::sticker)
        .field("isPainting", &DecalPainter::isPainting)
        .method("EndStroke", &DecalPainter::EndStroke)
        .method("ClearSticker", &DecalPainter::ClearSticker);
  }

  // Paints the next point of the current stroke (starting one if none is running). Returns the
  // texels changed.
  uint64_t StrokeTo(PaintableTexture& target, Vec2 uv);
  // The pointer left the body: the stroke goes on, but the next point is not joined to the last.
  void BreakLine() { hasLast_ = false; }
  void EndStroke();
  // One stamp with the current brush, outside any stroke.
  uint64_t Stamp(PaintableTexture& target, Vec2 uv) const;

  void SelectSticker(std::shared_ptr<Sprite> s) { sticker = std::move(s); }
  void ClearSticker() { sticker = nullptr; }

 protected:
  void OnDisable() override { EndStroke(); }

 private:
  Ref<PaintableTexture> last_;
  Vec2 lastUv_{0, 0};  // where the last stamp went
  bool hasLast_ = false;
};

}  // namespace platform
