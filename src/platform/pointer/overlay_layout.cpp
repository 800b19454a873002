/*
 * Turns the screen size and the ad hub's state into pixel rectangles with y up: a centred card
 * with its close button while an ad is shown, then one rectangle for each visible banner, in the
 * hub's order. It keeps no state between calls.
 */
#include "platform/pointer/overlay_layout.h"

#include <algorithm>

#include "platform/sdk/ads_hub.h"

namespace platform {

OverlayLayout LayoutOverlays(Vec2 screen, const sdk::AdsHub* ads) {
  OverlayLayout l;
  if (!ads) return l;
  // A screen 1080 pixels high gives 1.5, so a banner of height 50 becomes 75 pixels; at 720 or
  // less the unit stays 1.
  float unit = std::max(1.f, screen.y / 720.f);  // one density-independent pixel
  if (ads->showing() && ads->shown()) {
    l.card = true;
    float w = std::min(screen.x * 0.8f, 720 * unit), h = std::min(screen.y * 0.7f, 420 * unit);
    Vec2 c = screen * 0.5f;
    l.cardRect = {{c.x - w / 2, c.y - h / 2}, {c.x + w / 2, c.y + h / 2}};
    float s = 44 * unit, m = 12 * unit;
    l.closeButton = {{l.cardRect.max.x - m - s, l.cardRect.max.y - m - s},
                     {l.cardRect.max.x - m, l.cardRect.max.y - m}};
  }
  for (const sdk::BannerInfo& b : ads->visibleBanners()) {
    float w = b.size.Width == sdk::AdSize::kFullWidth ? screen.x : std::min(screen.x, float(b.size.Width) * unit);
    float h = float(std::max(b.size.Height, 20)) * unit;
    // Starts at bottom centre; the cases change only the axes that differ from it.
    float x = (screen.x - w) / 2, y = 0;
    switch (b.position) {
      case sdk::AdPosition::Top: y = screen.y - h; break;
      case sdk::AdPosition::TopLeft: x = 0, y = screen.y - h; break;
      case sdk::AdPosition::TopRight: x = screen.x - w, y = screen.y - h; break;
      case sdk::AdPosition::BottomLeft: x = 0; break;
      case sdk::AdPosition::BottomRight: x = screen.x - w; break;
      case sdk::AdPosition::Center: y = (screen.y - h) / 2; break;
      case sdk::AdPosition::Bottom: break;
    }
    l.banners.push_back({{x, y}, {x + w, y + h}});
  }
  return l;
}

}  // namespace platform
