/*
 * Works out where UI objects lie by following parent links up to the outermost canvas, then
 * composing one UiFrame per level back down. A frame keeps a rectangle in the object's own units,
 * with an offset and scale that take them to canvas units and a factor that takes those to pixels.
 * No result is cached here, so a size or position query repeats the walk and sees the current
 * anchors, scales and screen size. The setters invert the same formulas to find sizeDelta or
 * anchoredPosition.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/live.h"
#include "platform/ui/ui_system.h"

namespace platform {

UiRect UiRect::Intersect(const UiRect& o) const {
  UiRect r{glm::max(min, o.min), glm::min(max, o.max)};
  // Rectangles that don't meet come out with max below min; raising max gives an empty rectangle
  // instead of a negative size. Ranges 0..10 and 20..30 give min 20 and max 10, then max 20.
  r.max = glm::max(r.max, r.min);
  return r;
}

// ---- canvas -------------------------------------------------------------------------------------

Canvas::Canvas() { JoinLive(this); }
Canvas::~Canvas() { LeaveLive(this); }

void Canvas::Describe(TypeInfo<Canvas>& t) {
  t.field("scaleMode", &Canvas::scaleMode)
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("scaleFactor", &Canvas::scaleFactor)
      .field("sortOrder", &Canvas::sortOrder);
}

float Canvas::ScaleFactorFor(Vec2 screen) const {
  // Size and CanvasFrame divide by the result, so a zero or negative factor falls back to 1.
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float logW = std::log2(screen.x / referenceResolution.x);
  float logH = std::log2(screen.y / referenceResolution.y);
  float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  // A 1920 x 2160 screen against a 1920 x 1080 reference has logs 0 and 1; at 0.5 the factor is
  // 2^0.5, about 1.41.
  return std::exp2(logW + (logH - logW) * m);
}

float Canvas::ScaleFactor() const { return ScaleFactorFor(UiSystem::ActiveScreenSize()); }

Vec2 Canvas::Size() const { return UiSystem::ActiveScreenSize() / ScaleFactor(); }

// ---- frames -------------------------------------------------------------------------------------

Canvas* RootCanvasOf(const SceneObject& o) {
  // The walk goes on after a hit, so an outer canvas replaces a nested one.
  Canvas* root = nullptr;
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
  return root;
}

UiFrame ChildFrame(const UiFrame& parent, const SceneObject& child) {
  // These defaults span the whole parent with no extra size, for a child without a RectTransform.
  Vec2 anchorMin{0, 0}, anchorMax{1, 1}, pivot{0.5f, 0.5f}, pos{0, 0}, sizeDelta{0, 0};
  if (auto* rt = child.GetComponent<RectTransform>()) {
    anchorMin = rt->anchorMin;
    anchorMax = rt->anchorMax;
    pivot = rt->pivot;
    pos = rt->anchoredPosition;
    sizeDelta = rt->sizeDelta;
  }
  Vec2 parentSize = parent.rect.size();
  Vec2 boxMin = parent.rect.min + parentSize * anchorMin;
  Vec2 boxMax = parent.rect.min + parentSize * anchorMax;
  // In a parent spanning 0..200, with anchors and pivot at 0.5, position 10 and sizeDelta 100, the
  // anchor box is the point 100, the pivot lands at 110 and the rectangle is 60..160.
  Vec2 size = boxMax - boxMin + sizeDelta;
  Vec2 pivotPos = boxMin + (boxMax - boxMin) * pivot + pos;
  Vec3 ls = child.transform().localScale();
  Vec2 s{ls.x, ls.y};

  UiFrame f;
  f.rect = {pivotPos - size * pivot, pivotPos + size * (Vec2(1, 1) - pivot)};
  // The child's units are the parent's, scaled about the child's pivot.
  f.scale = parent.scale * s;
  // This offset keeps the pivot fixed under the child's scale. With the pivot at 110, scale 2 and
  // an unscaled parent at offset 0, it is -110: point 110 stays at 110 and 60 goes to 10.
  f.offset = parent.offset + parent.scale * (pivotPos - s * pivotPos);
  f.canvasScale = parent.canvasScale;
  f.canvas = parent.canvas;
  return f;
}

namespace {
UiFrame CanvasFrame(Canvas* c) {
  UiFrame f;
  f.canvas = c;
  f.canvasScale = c->ScaleFactor();
  f.rect = {{0, 0}, UiSystem::ActiveScreenSize() / f.canvasScale};
  return f;
}
}  // namespace

UiFrame FrameOf(const SceneObject& o) {
  Canvas* root = RootCanvasOf(o);
  if (!root) {
    UiFrame f;
    f.rect = {{0, 0}, UiSystem::ActiveScreenSize()};
    return f;
  }
  std::vector<const SceneObject*> chain;
  // The root canvas was found on this same parent chain, so the loop meets it before running out
  // of parents.
  for (const SceneObject* x = &o; x != &root->gameObject(); x = &x->transform().parent()->gameObject())
    chain.push_back(x);
  UiFrame f = CanvasFrame(root);
  // The chain starts at the object, so it is read backwards: each frame needs its parent's first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = ChildFrame(f, **it);
  return f;
}

UiRect ScreenRectOf(const SceneObject& o) { return FrameOf(o).ScreenRect(); }

// ---- rect transform -----------------------------------------------------------------------------

void RectTransform::Describe(TypeInfo<RectTransform>& t) {
  t.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta);
}

namespace {
// The parent's rectangle in its own units (the object's own units before its scale).
UiRect ParentRect(const SceneObject& o) {
  Transform* p = o.transform().parent();
  return p ? FrameOf(p->gameObject()).rect : FrameOf(o).rect;
}
}  // namespace

Vec2 RectTransform::Size() const { return FrameOf(gameObject()).rect.size(); }

// Inverts the size formula in ChildFrame: with anchors 0 and 1 in a parent 200 wide, a size of 150
// needs a sizeDelta of -50.
void RectTransform::SetSize(Vec2 size) { sizeDelta = size - (anchorMax - anchorMin) * ParentRect(gameObject()).size(); }

UiRect RectTransform::CanvasRect() const { return FrameOf(gameObject()).CanvasRect(); }

UiRect RectTransform::ScreenRect() const { return FrameOf(gameObject()).ScreenRect(); }

Vec2 RectTransform::ScreenPosition() const {
  UiFrame f = FrameOf(gameObject());
  Vec2 local = f.rect.min + f.rect.size() * pivot;
  return (f.offset + f.scale * local) * f.canvasScale;
}

void RectTransform::SetScreenPosition(Vec2 screenPx) {
  Transform* p = gameObject().transform().parent();
  Canvas* root = RootCanvasOf(gameObject());
  if (!p || !root || gameObject().GetComponent<Canvas>() == root) return;  // a root canvas covers the screen
  UiFrame pf = FrameOf(p->gameObject());
  Vec2 parentSize = pf.rect.size();
  Vec2 boxMin = pf.rect.min + parentSize * anchorMin;
  Vec2 boxMax = pf.rect.min + parentSize * anchorMax;
  // The same pivot formula as in ChildFrame; the two must change together.
  Vec2 pivotPos = boxMin + (boxMax - boxMin) * pivot + anchoredPosition;
  Vec2 canvasPoint = screenPx / pf.canvasScale;
  for (int i = 0; i < 2; ++i) {
    if (pf.scale[i] == 0) continue;  // a parent squashed to nothing has no point to aim at
    float wanted = (canvasPoint[i] - pf.offset[i]) / pf.scale[i];
    // Adding the difference keeps the anchors' share: a pivot at 110 wanted at 150 turns an
    // anchoredPosition of 10 into 50.
    anchoredPosition[i] += wanted - pivotPos[i];
  }
}

}  // namespace platform
