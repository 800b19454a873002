// Rect transforms: where a UI object sits inside its parent's rectangle.
//
// Spaces. Canvas units: the root canvas's rectangle, (0, 0) at its bottom-left corner, y up; with
// the default canvas a 1920 x 1080 box whatever the screen. Screen pixels: the same picture in
// pixels, (0, 0) at the bottom-left corner of the screen, y up (the backend flips its window's
// y-down pointer before handing it to the UI). Canvas units times the canvas's scale factor are
// screen pixels.
//
// The rectangle follows the usual anchor model: the anchors pick a box inside the parent's
// rectangle (fractions of it), sizeDelta is the size beyond that box, anchoredPosition moves the
// pivot away from the anchor point. The object's Transform scale (x, y) scales the rectangle and
// everything below it about the pivot; Transform position and rotation play no part in UI layout.
// An object under a canvas that has no RectTransform fills its parent's rectangle.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/type_registry.h"

namespace platform {

class Canvas;

struct UiRect {
  Vec2 min{0, 0};
  Vec2 max{0, 0};

  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  UiRect Intersect(const UiRect& o) const;
  bool operator==(const UiRect&) const = default;
};

class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};

  static void Describe(TypeInfo<RectTransform>& t);

  void SetAnchor(Vec2 a) { anchorMin = anchorMax = a; }
  // Size in its own units (before any scale): the anchor box plus sizeDelta.
  Vec2 Size() const;
  // Keeps the anchors and changes sizeDelta so that the rectangle has this size.
  void SetSize(Vec2 size);

  UiRect CanvasRect() const;
  UiRect ScreenRect() const;
  // The pivot's point on screen; moving it keeps the anchors and changes anchoredPosition.
  Vec2 ScreenPosition() const;
  void SetScreenPosition(Vec2 screenPx);
};

// Geometry of any object under a canvas (also one without a RectTransform).
struct UiFrame {
  UiRect rect;        // the object's rectangle in its own units
  Vec2 offset{0, 0};  // own units to canvas units: offset + scale * p
  Vec2 scale{1, 1};
  float canvasScale = 1;  // canvas units to screen pixels
  Canvas* canvas = nullptr;

  UiRect ToCanvas(const UiRect& r) const { return {offset + scale * r.min, offset + scale * r.max}; }
  UiRect CanvasRect() const { return ToCanvas(rect); }
  UiRect ScreenRect() const {
    UiRect c = CanvasRect();
    return {c.min * canvasScale, c.max * canvasScale};
  }
};

// The outermost canvas above (or on) the object, or null.
Canvas* RootCanvasOf(const SceneObject& o);
// The frame of the object, worked out from its root canvas down. An object outside every canvas
// gets the whole screen at scale 1.
UiFrame FrameOf(const SceneObject& o);
// The frame of a child, given its parent's frame (for walks that go down the tree).
UiFrame ChildFrame(const UiFrame& parent, const SceneObject& child);
UiRect ScreenRectOf(const SceneObject& o);

}  // namespace platform
