// The AdMob adapter: banner, interstitial and rewarded ad. Its state is process-wide, so its
// operations work without an instance. Nothing is requested before the player has consented.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/mobile_ads.h"

namespace game {

SB_ENUM(BannerSize, Banner, SmartBanner, MediumRectangle, IABBanner, Leaderboard, Adaptive)
SB_ENUM(BannerPosition, Bottom, Top, TopLeft, TopRight, BottomLeft, BottomRight, Center)

class AdMob_Vorn final : public platform::Component {
 public:
  static inline platform::ProcessStatic<std::shared_ptr<platform::sdk::BannerView>> bannerView;
  static inline platform::ProcessStatic<std::shared_ptr<platform::sdk::InterstitialAd>> interstitial;
  static inline platform::ProcessStatic<std::shared_ptr<platform::sdk::RewardedAd>> rewardedAd;
  static inline platform::ProcessStatic<std::string> bannerID;
  static inline platform::ProcessStatic<std::string> interstitialID;
  static inline platform::ProcessStatic<std::string> rewardedAdID;
  static inline platform::ProcessStatic<std::string> appId;
  static inline platform::ProcessStatic<BannerSize> bannerSize{BannerSize::Banner};
  static inline platform::ProcessStatic<BannerPosition> bannerPosition{BannerPosition::Bottom};
  static inline platform::ProcessStatic<platform::sdk::AdSize> adSize{platform::sdk::AdSize::Banner};
  static inline platform::ProcessStatic<platform::sdk::AdPosition> adPosition{platform::sdk::AdPosition::Bottom};

  // The adapter the run keeps; a copy brought by a later load of its scene removes itself.
  static inline platform::ProcessStatic<platform::Ref<AdMob_Vorn>> instance;

  static void Describe(platform::TypeInfo<AdMob_Vorn>& t);

  static void RequestBanner();
  static void HideBanner();
  static void DestroyBanner();
  static void RequestInterstitial();
  static bool IsInterstitialReady();
  static void ShowInterstitial();
  static void CreateAndLoadRewardedAd();
  static void ShowRewardedAdmob();
  static platform::sdk::AdRequest CreateAdRequest();

  static bool IsRewardedAdLoaded() { return rewardedAd.get() && rewardedAd.get()->IsLoaded(); }
  static platform::sdk::AdSize AdaptiveSize();

  // Instance forms for scene-data bindings and scripts.
  void RequestBannerNow() { RequestBanner(); }
  void HideBannerNow() { HideBanner(); }
  void DestroyBannerNow() { DestroyBanner(); }
  void RequestInterstitialNow() { RequestInterstitial(); }
  bool IsInterstitialReadyNow() { return IsInterstitialReady(); }
  void ShowInterstitialNow() { ShowInterstitial(); }
  void CreateAndLoadRewardedAdNow() { CreateAndLoadRewardedAd(); }
  void ShowRewardedAdmobNow() { ShowRewardedAdmob(); }

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  platform::Routine StartUp();
};

}  // namespace game
