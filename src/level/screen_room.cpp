#include "level/screen_room.h"

#include <array>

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

}  // namespace game
