/*
 * Picks one of two sets of places by the shape of the screen, then raises the bottom row over the
 * banners. The work is redone only when the screen size, the banners or the set of shown parts
 * differs from the last pass. OnStart has to record the scene's places before the first Apply,
 * which may overwrite them.
 */
#include "level/hud_layout.h"

#include <algorithm>

#include "platform/pointer/overlay_layout.h"
#include "platform/sdk/ads_hub.h"
#include "platform/ui/ui_system.h"

namespace game {

using platform::RectTransform;
using platform::UiRect;
using platform::Vec2;

namespace {
void Place(RectTransform& rt, const HudPlace& p) {
  rt.anchorMin = p.anchorMin;
  rt.anchorMax = p.anchorMax;
  rt.anchoredPosition = p.pos;
  rt.sizeDelta = p.size;
}
}  // namespace

// Both lists keep the order and length of their source: an absent target still gets an entry,
// since LiftAboveBanners looks up row positions by index.
void HudLayout::OnStart() {
  for (const HudPlace& p : portrait) {
    HudPlace own = p;
    if (const RectTransform* rt = p.target.get()) {
      own.anchorMin = rt->anchorMin;
      own.anchorMax = rt->anchorMax;
      own.pos = rt->anchoredPosition;
      own.size = rt->sizeDelta;
    }
    landscape_.push_back(own);
  }
  for (const auto& rt : aboveBanner) bannerRowPositions_.push_back(rt ? rt->anchoredPosition : Vec2(0));
  Apply();
}

void HudLayout::Apply() {
  const Vec2 screen = platform::UiSystem::ActiveScreenSize();
  std::vector<UiRect> banners = platform::LayoutOverlays(screen, platform::sdk::AdsHub::Current()).banners;
  std::vector<bool> shown;
  for (const auto& rt : aboveBanner) shown.push_back(rt && rt->gameObject().activeInHierarchy());
  // Between changes nothing is written, so a position set from elsewhere stays until one of these
  // values differs.
  if (applied_ && screen == screen_ && banners == banners_ && shown == shown_) return;
  applied_ = true;
  screen_ = screen;
  banners_ = banners;
  shown_ = shown;
  // A square screen counts as landscape.
  upright_ = screen.y > screen.x;
  const std::vector<HudPlace>& places = upright_ ? portrait : landscape_;
  for (const HudPlace& p : places)
    if (RectTransform* rt = p.target.get()) Place(*rt, p);
  LiftAboveBanners(places, banners);
}

void HudLayout::LiftAboveBanners(const std::vector<HudPlace>& places, const std::vector<UiRect>& banners) {
  // Back to the row's places on this screen, then all of it up by what the shown part deepest
  // under a banner needs: the row stays one row, and parts not shown ask for nothing.
  float lift = 0;  // canvas units
  for (size_t i = 0; i < aboveBanner.size(); ++i) {
    RectTransform* rt = aboveBanner[i].get();
    if (!rt) continue;
    // Resetting before measuring keeps the previous lift from adding to the new one. Hidden parts
    // are reset too, since they rise with the row below.
    rt->anchoredPosition = bannerRowPositions_[i];
    for (const HudPlace& p : places)
      if (p.target.get() == rt) rt->anchoredPosition = p.pos;
    if (!shown_[i]) continue;
    const platform::UiFrame f = platform::FrameOf(rt->gameObject());
    if (f.canvasScale <= 0) continue;
    const UiRect r = f.ScreenRect();
    // Banner and part are in pixels, the lift in canvas units. With scale 2, gap 16, a banner top
    // at 100 and a part's bottom at 60, the lift is 40 / 2 + 16 = 36 units, or 72 pixels: the part
    // ends at 132, 32 pixels above the banner.
    for (const UiRect& b : banners)
      if (r.min.x < b.max.x && b.min.x < r.max.x && r.min.y < b.max.y + bannerGap * f.canvasScale && r.max.y > b.min.y)
        lift = std::max(lift, (b.max.y - r.min.y) / f.canvasScale + bannerGap);
  }
  if (lift <= 0) return;
  for (const auto& rt : aboveBanner)
    if (rt) rt->anchoredPosition.y += lift;
}

}  // namespace game
