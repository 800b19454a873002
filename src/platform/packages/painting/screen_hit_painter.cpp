/*
 * Feeds the brush from the pointer once per frame: it casts a ray through the pointer and passes
 * the nearest body hit on as the next stroke point. Holding the pointer off the bodies breaks the
 * line but keeps the stroke open; releasing it ends the stroke.
 */
#include "platform/packages/painting/screen_hit_painter.h"

#include "platform/packages/painting/paint_pointer.h"

namespace platform {

DecalPainter* ScreenHitPainter::activePainter() const {
  if (auto* p = painter.get()) return p;
  return gameObject().GetComponent<DecalPainter>();
}

ScreenHitPainter::Hit ScreenHitPainter::RaycastScreen(Vec2 screenPx) const {
  Hit best;
  Camera* cam = camera.get();
  if (!cam) cam = Camera::main();
  if (!cam) return best;
  const Camera::Ray ray = cam->ScreenPointToRay(screenPx);
  auto consider = [&](PaintableTexture* t) {
    if (!t || !t->isActiveAndEnabled()) return;
    float d = 0;
    Vec2 uv;
    // The first hit is taken whatever its distance; on a tie the earlier body stays.
    if (t->Raycast(ray, d, uv) && (!best.target || d < best.distance)) best = {t, uv, d};
  };
  if (targets.empty()) {
    for (PaintableTexture* t : PaintableTexture::All()) consider(t);
  } else {
    for (auto& r : targets) consider(r.get());
  }
  return best;
}

void ScreenHitPainter::Update() {
  DecalPainter* brush = activePainter();
  if (!brush || !brush->isActiveAndEnabled()) return;
  const PaintPointer pointer = CurrentPaintPointer();
  if (!canPaint || !pointer.held) {
    if (brush->isPainting) brush->EndStroke();
    return;
  }
  const Hit hit = RaycastScreen(pointer.position);
  if (hit.target)
    brush->StrokeTo(*hit.target, hit.uv);
  else
    brush->BreakLine();
}

void ScreenHitPainter::OnDisable() {
  // Update no longer runs to see the release, so the stroke is closed here.
  if (DecalPainter* brush = activePainter()) brush->EndStroke();
}

}  // namespace platform
