// The five cross-promotion panel handlers. They are one design (CrossPromoPanel) and differ only in
// their cache files, their log lines and whether hiding the icon also hides its object; each keeps
// its own once-per-run download flag.
#pragma once

#include "promo/cross_promo_panel.h"

namespace game {

namespace promo_detail {
using Marlix::SelfCrossPromo::CacheFileSet;
using Marlix::SelfCrossPromo::PanelConfig;

// The first handler writes the informational lines and logs a failed descriptor download.
inline PanelConfig SelfCrossPromoConfig(const CacheFileSet& files, platform::ProcessStatic<bool>& updatesChecked) {
  return {{"SelfCrossPromo: ", &files, &updatesChecked, true, true}, false};
}
inline PanelConfig NativeAdsConfig(const CacheFileSet& files, platform::ProcessStatic<bool>& updatesChecked) {
  return {{"NativeAds: ", &files, &updatesChecked, false, false}, true};
}
}  // namespace promo_detail

class SelfCrossPromotionHandler final : public Marlix::SelfCrossPromo::CrossPromoPanel {
 public:
  static inline platform::ProcessStatic<bool> _updatesChecked{false};
  SelfCrossPromotionHandler()
      : CrossPromoPanel(
            promo_detail::SelfCrossPromoConfig(Marlix::SelfCrossPromo::kSelfCrossPromoFiles, _updatesChecked)) {}
  static void Describe(platform::TypeInfo<SelfCrossPromotionHandler>& t) {
    DescribePanel(t, "updateMoreAppsPage", "closeBtn");
  }
};

// The four clones share everything but their cache files and their flag.
template <typename Self, const Marlix::SelfCrossPromo::CacheFileSet& CloneFiles>
class NativeAdsPanel : public Marlix::SelfCrossPromo::CrossPromoPanel {
 public:
  static inline platform::ProcessStatic<bool> _updatesChecked{false};
  NativeAdsPanel() : CrossPromoPanel(promo_detail::NativeAdsConfig(CloneFiles, _updatesChecked)) {}
  static void Describe(platform::TypeInfo<Self>& t) { DescribePanel(t, "updateNativeAds", "closeButton"); }
};

class GameLink2Handler final : public NativeAdsPanel<GameLink2Handler, Marlix::SelfCrossPromo::kGameLink2Files> {};
class GameLink3Handler final : public NativeAdsPanel<GameLink3Handler, Marlix::SelfCrossPromo::kGameLink3Files> {};
class IconLinkHandler final : public NativeAdsPanel<IconLinkHandler, Marlix::SelfCrossPromo::kIconLinkFiles> {};
class NativeAdsHandler final : public NativeAdsPanel<NativeAdsHandler, Marlix::SelfCrossPromo::kNativeAdsFiles> {};

}  // namespace game
