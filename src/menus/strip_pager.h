// Arrow buttons for a horizontal strip of equally spaced items (the level list): each press moves
// the strip by one item, never past its first or last item.
#pragma once

#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"

namespace game {

class StripPager final : public platform::Component {
 public:
  platform::Ref<platform::RectTransform> content;
  float step = 442;
  int itemCount = 0;

  static void Describe(platform::TypeInfo<StripPager>& t) {
    t.field("content", &StripPager::content)
        .field("step", &StripPager::step)
        .field("itemCount", &StripPager::itemCount);
    t.method("PageLeft", &StripPager::PageLeft).method("PageRight", &StripPager::PageRight);
  }

  void PageLeft() { MoveBy(1); }
  void PageRight() { MoveBy(-1); }

 private:
  void MoveBy(int items);
};

}  // namespace game
