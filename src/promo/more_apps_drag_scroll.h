// Scrolls the more-apps column by dragging anywhere over the list: the content moves with the
// pointer and stops at either end.
#pragma once

#include <algorithm>

#include "platform/engine/scene_object.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"

namespace game {

class MoreAppsDragScroll final : public platform::Component, public platform::PointerHandler {
 public:
  // Anchored at the top of this object's rectangle, as tall as its items.
  platform::Ref<platform::RectTransform> content;

  static void Describe(platform::TypeInfo<MoreAppsDragScroll>& t) {
    t.field("content", &MoreAppsDragScroll::content).method("ScrollBy", &MoreAppsDragScroll::ScrollBy);
  }

  bool HandlesDrag() const override { return true; }
  void OnDrag(const platform::PointerEventData& e) override {
    auto* view = gameObject().GetComponent<platform::RectTransform>();
    const float screenHeight = view ? view->ScreenRect().size().y : 0;
    if (!view || screenHeight <= 0) return;
    ScrollBy(e.delta.y * view->Size().y / screenHeight);
  }

  // Moves the list up by `units` of the canvas (down for negative), within its ends.
  void ScrollBy(float units) {
    auto* view = gameObject().GetComponent<platform::RectTransform>();
    if (!view || !content) return;
    const float room = std::max(0.f, content->Size().y - view->Size().y);
    content->anchoredPosition.y = std::clamp(content->anchoredPosition.y + units, 0.f, room);
  }
};

}  // namespace game
