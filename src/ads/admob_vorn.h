// The first ad network's adapter. Its state is process-wide, so its operations work without an
// instance.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/mobile_ads.h"

SB_ENUM(BannerSize, Banner, SmartBanner, MediumRectangle, IABBanner, Leaderboard, Adaptive)
SB_ENUM(BannerPosition, Bottom, Top, TopLeft, TopRight, BottomLeft, BottomRight, Center)

class AdMob_Vorn final : public platform::Component {
 public:
  static inline platform::ProcessStatic<std::shared_ptr<platform::sdk::BannerView>> bannerView;
  static inline platform::ProcessStatic<std::string> bannerID{std::string("ca-app-pub-3940256099942544/6300978111")};
  static inline platform::ProcessStatic<BannerSize> bannerSize{BannerSize::Banner};
  static inline platform::ProcessStatic<BannerPosition> bannerPosition{BannerPosition::Bottom};
  static inline platform::ProcessStatic<platform::sdk::AdSize> adSize{platform::sdk::AdSize::Banner};
  static inline platform::ProcessStatic<platform::sdk::AdPosition> adPosition{platform::sdk::AdPosition::Bottom};

  static inline platform::ProcessStatic<std::string> appId{std::string("ca-app-pub-3940256099942544~3347511713")};
  static inline platform::ProcessStatic<platform::Ref<AdMob_Vorn>> instance;

  static void Describe(platform::TypeInfo<AdMob_Vorn>& t);

  static void RequestBanner();
  static void HideBanner();
  static void DestroyBanner();
  static platform::sdk::AdRequest CreateAdRequest();

  // ---- rewarded ads ----
  static inline platform::ProcessStatic<std::shared_ptr<platform::sdk::RewardedAd>> rewardedAd;
  static inline platform::ProcessStatic<std::string> rewardedAdID{std::string("ca-app-pub-3940256099942544/5224354917")};
  static void CreateAndLoadRewardedAd();
  static void ShowRewardedAdmob();
  static bool IsRewardedAdLoaded() { return rewardedAd.get() && rewardedAd.get()->IsLoaded(); }

  // Instance forms for scene-data bindings and scripts.
  void CreateAndLoadRewardedAdNow() { CreateAndLoadRewardedAd(); }
  void ShowRewardedAdmobNow() { ShowRewardedAdmob(); }
  void RequestBannerNow() { RequestBanner(); }
  void HideBannerNow() { HideBanner(); }
  void DestroyBannerNow() { DestroyBanner(); }

 protected:
  void OnCreate() override;
  void OnStart() override;
};
