#include "menus/strip_pager.h"

#include <algorithm>
#include <cmath>

namespace game {

void StripPager::MoveBy(int items) {
  platform::RectTransform* r = content.get();
  if (!r || itemCount <= 0) return;
  const float lowest = -step * float(itemCount - 1);
  // Snap to whole items, so a strip left between two items comes back in line.
  const float x = std::round(r->anchoredPosition.x / step) * step + step * float(items);
  r->anchoredPosition.x = std::clamp(x, lowest, 0.f);
}

}  // namespace game
