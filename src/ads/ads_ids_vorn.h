// The whole ad configuration of the game: which order the interstitial sequence tries the
// networks in (from remote settings), and the ids and keys handed to the networks.
#pragma once

#include <string>

#include "ads/admob_vorn.h"
#include "platform/engine/engine.h"

namespace game {

class AdsIds_Vorn final : public platform::Component {
 public:
  BannerPosition bannerPosition = BannerPosition::Bottom;
  BannerSize bannerSize = BannerSize::Banner;
  // Left empty in scene data, an id comes from the ad settings (content/config/ads.json).
  std::string adAppId;
  std::string adMobBanner;
  std::string adMobInterstitial;
  std::string adMobRewarded;
  std::string adMobNative;
  std::string applovinSdkKey;
  std::string thirdNetAdsId;

  // Network codes of the interstitial sequence's steps: 0 and 1 AdMob, 2 the third network,
  // 3 AppLovin, anything else ends the sequence at that step.
  static inline platform::ProcessStatic<int> AdPriority0{0};
  static inline platform::ProcessStatic<int> AdPriority1{1};
  static inline platform::ProcessStatic<int> AdPriority2{2};
  static inline platform::ProcessStatic<int> AdPriority3{3};
  // Placements counted by the main-menu rule; never reset while the game runs.
  static inline platform::ProcessStatic<int> adsCount{0};

  static void Describe(platform::TypeInfo<AdsIds_Vorn>& t);

 protected:
  void OnCreate() override;

 private:
  void TakeMissingIdsFromSettings();
  // The third network has no adapter of its own: it starts here, once the player has consented.
  platform::Routine StartThirdNetwork();
};

}  // namespace game
