#include "level/screen_room.h"

#include <array>
#include <vector>

#include <glm/geometric.hpp>

namespace game {

using platform::UiRect;

namespace {
bool Overlap(const UiRect& a, const UiRect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
float Area(const UiRect& r) {
  const auto s = r.size();
  return s.x > 0 && s.y > 0 ? s.x * s.y : 0;
}
}  // namespace

UiRect ClearRoom(UiRect room, std::span<const UiRect> obstacles) {
  for (const UiRect& o : obstacles) {
    if (!Overlap(room, o)) continue;
    std::array<UiRect, 4> cuts{room, room, room, room};
    cuts[0].max.y = o.min.y;  // below it
    cuts[1].min.y = o.max.y;  // above it
    cuts[2].max.x = o.min.x;  // left of it
    cuts[3].min.x = o.max.x;  // right of it
    const UiRect* best = nullptr;
    for (const UiRect& c : cuts)
      if (Area(c) > 0 && (!best || Area(c) > Area(*best))) best = &c;
    if (best) room = *best;
  }
  return room;
}

std::optional<platform::Vec2> NearestClearSpot(UiRect bounds, platform::Vec2 size, std::span<const UiRect> obstacles,
                                               platform::Vec2 want) {
  // Where the box's lower left corner may go along one axis: flush with an edge of the bounds,
  // beside an edge of an obstacle, or centred on what is wanted.
  auto starts = [&](int axis) {
    std::vector<float> at{want[axis] - size[axis] / 2, bounds.min[axis], bounds.max[axis] - size[axis]};
    for (const UiRect& o : obstacles) {
      at.push_back(o.max[axis]);
      at.push_back(o.min[axis] - size[axis]);
    }
    return at;
  };
  const std::vector<float> xs = starts(0), ys = starts(1);
  std::optional<platform::Vec2> best;
  float bestGap = 0;
  const float e = 1e-3f;
  for (float x : xs) {
    if (x < bounds.min.x - e || x + size.x > bounds.max.x + e) continue;
    for (float y : ys) {
      if (y < bounds.min.y - e || y + size.y > bounds.max.y + e) continue;
      const UiRect box{{x, y}, {x + size.x, y + size.y}};
      bool clear = true;
      for (const UiRect& o : obstacles) clear = clear && !Overlap(box, o);
      if (!clear) continue;
      const platform::Vec2 middle = box.center();
      const float gap = glm::length(middle - want);
      if (!best || gap < bestGap) best = middle, bestGap = gap;
    }
  }
  return best;
}

}  // namespace game
