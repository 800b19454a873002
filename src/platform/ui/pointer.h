// What UI components see of the pointer: a press, a release, a click, a drag.
#pragma once

#include "platform/engine/math.h"

namespace platform {

// Positions in screen pixels, (0, 0) at the bottom-left, y up.
struct PointerEventData {
  Vec2 position{0, 0};       // where the pointer is now
  Vec2 delta{0, 0};          // movement since the previous event of this press
  Vec2 pressPosition{0, 0};  // where the press began
  bool dragging = false;
};

// Implemented by the components that take pointer events. The UI system sends press, release
// and click to the first object above the hit graphic (itself included) that handles presses, and
// drags to the first that handles drags; every handler component of that object receives them.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool HandlesPress() const { return false; }
  virtual bool HandlesDrag() const { return false; }
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace platform
