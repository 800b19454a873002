// Room on the screen for something that moves about it (the goal arrow): the bounds, cut back
// until no obstacle (a HUD button, a panel, an ad banner) reaches into them.
#pragma once

#include <span>

#include "platform/ui/rect_transform.h"

namespace game {

// Each obstacle that reaches into the room is cut away along the side that keeps the most room;
// an obstacle that would leave no room at all is left in it. Obstacles are taken in order, and
// the room only shrinks, so none cut away earlier reaches in again.
platform::UiRect ClearRoom(platform::UiRect bounds, std::span<const platform::UiRect> obstacles);

}  // namespace game
