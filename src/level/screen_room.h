// Room on the screen for something that moves about it (the goal arrow): the bounds, cut back
// until no obstacle (a HUD button, a panel, an ad banner) reaches into them.
#pragma once

#include <optional>
#include <span>

#include "platform/ui/rect_transform.h"

namespace game {

// Each obstacle that reaches into the room is cut away along the side that keeps the most room;
// an obstacle that would leave no room at all is left in it. Obstacles are taken in order, and
// the room only shrinks, so none cut away earlier reaches in again.
platform::UiRect ClearRoom(platform::UiRect bounds, std::span<const platform::UiRect> obstacles);

// The middle of the spot for a box of that size, inside the bounds and touching no obstacle, that
// lies nearest to `want`; none when no such spot exists. The box is tried against each edge of the
// bounds and of every obstacle, and at `want` itself.
std::optional<platform::Vec2> NearestClearSpot(platform::UiRect bounds, platform::Vec2 size,
                                               std::span<const platform::UiRect> obstacles, platform::Vec2 want);

}  // namespace game
