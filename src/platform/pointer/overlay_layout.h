// Where the ad stand-ins' overlays sit on the screen: the shown ad's card with its close button,
// and the visible banners. The window draws them there and the pointer router hit-tests them, in
// headless runs too, so both agree without a GL context.
#pragma once

#include <vector>

#include "platform/engine/math.h"
#include "platform/ui/rect_transform.h"

namespace platform::sdk {
class AdsHub;
}

namespace platform {

struct OverlayLayout {
  bool card = false;
  UiRect cardRect;
  UiRect closeButton;
  std::vector<UiRect> banners;
};
// Screen pixels, y up; nothing without a hub.
OverlayLayout LayoutOverlays(Vec2 screen, const sdk::AdsHub* ads);

}  // namespace platform
