#include "platform/packages/painting/decal_painter.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Beyond this many radii two points of a stroke are not joined: the UV layout is cut into
// islands, and a line between islands would cross texels that lie far apart on the body.
constexpr float kLongestJoin = 4;
}  // namespace

uint64_t DecalPainter::Stamp(PaintableTexture& target, Vec2 uv) const {
  return target.PaintStamp(uv, radius, color, sticker.get(), radiusUnit);
}

uint64_t DecalPainter::StrokeTo(PaintableTexture& target, Vec2 uv) {
  isPainting = true;
  const auto& tex = target.texture();
  if (!tex || !(radius > 0)) return 0;

  // Stroke geometry in texels, where the radius is measured.
  const Vec2 size(float(tex->width), float(tex->height));
  const float rTexels = radiusUnit == PaintRadiusUnit::Uv ? radius * std::max(size.x, size.y) : radius;
  const float step = std::max(rTexels * std::max(spacing, 0.01f), 1.f);

  uint64_t changed = 0;
  if (hasLast_ && last_.get() == &target) {
    const Vec2 from = lastUv_ * size, to = uv * size;
    const float length = glm::length(to - from);
    if (length < step) return 0;  // too close to the last stamp to add anything
    if (length <= kLongestJoin * rTexels) {
      const Vec2 dir = (to - from) / length;
      float along = step;
      for (; along <= length; along += step) changed += Stamp(target, (from + dir * along) / size);
      lastUv_ = (from + dir * (along - step)) / size;
      return changed;
    }
  }
  changed += Stamp(target, uv);
  last_ = &target;
  lastUv_ = uv;
  hasLast_ = true;
  return changed;
}

void DecalPainter::EndStroke() {
  isPainting = false;
  hasLast_ = false;
  last_ = nullptr;
}

}  // namespace platform
