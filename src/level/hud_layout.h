// HudLayout: fits the level's HUD to the screen it is shown on. The scene lays the HUD out for a
// landscape screen; on a screen held upright (a phone) the parts listed in `portrait` move to the
// places given there, so that the rows of counters, the timer and the buttons keep apart. Either
// way the bottom parts in `aboveBanner` rise together, as one row, clear of a visible ad banner
// that would lie over any of them that is shown.
#pragma once

#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/rect_transform.h"

namespace game {

// A HUD part's place: its anchors, position from them and size (sizeDelta), in canvas units.
struct HudPlace {
  platform::Ref<platform::RectTransform> target;
  platform::Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pos{0, 0}, size{100, 100};

  static void Describe(platform::TypeInfo<HudPlace>& t) {
    t.field("target", &HudPlace::target)
        .field("anchorMin", &HudPlace::anchorMin)
        .field("anchorMax", &HudPlace::anchorMax)
        .field("pos", &HudPlace::pos)
        .field("size", &HudPlace::size);
  }
};

class HudLayout final : public platform::Component {
 public:
  std::vector<HudPlace> portrait;
  std::vector<platform::Ref<platform::RectTransform>> aboveBanner;
  float bannerGap = 16;  // canvas units between the banner and the row above it

  static void Describe(platform::TypeInfo<HudLayout>& t) {
    t.field("portrait", &HudLayout::portrait)
        .field("aboveBanner", &HudLayout::aboveBanner)
        .field("bannerGap", &HudLayout::bannerGap);
  }

  bool upright() const { return upright_; }

 protected:
  void OnStart() override;
  // After the frame's work, so that a banner that came up this frame is cleared before drawing.
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
  void LiftAboveBanners(const std::vector<HudPlace>& places, const std::vector<platform::UiRect>& banners);

  std::vector<HudPlace> landscape_;                 // the scene's own places of the portrait parts
  std::vector<platform::Vec2> bannerRowPositions_;  // the bottom row's own positions
  bool upright_ = false;
  bool applied_ = false;
  platform::Vec2 screen_{0, 0};
  std::vector<platform::UiRect> banners_;
  std::vector<bool> shown_;  // which parts of the bottom row are shown
};

}  // namespace game
