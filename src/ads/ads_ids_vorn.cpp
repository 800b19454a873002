/*
 * Hands the ad ids and banner settings from scene data to the classes that use them, and picks the
 * order of the ad networks. OnCreate first fills empty ids from the hub's settings, then reads the
 * priorities, then copies the values into static fields of the other ad classes. The third network
 * is started separately, once consent is given.
 */
#include "ads/ads_ids_vorn.h"

#include "ads/lovin_vorn.h"
#include "ads/native_ads_controller.h"
#include "analytics/consent.h"
#include "platform/sdk/ads_hub.h"
#include "platform/sdk/video_ads.h"
#include "platform/services/network.h"
#include "platform/services/remote_settings.h"
#include "platform/services/services.h"

namespace game {

void AdsIds_Vorn::Describe(platform::TypeInfo<AdsIds_Vorn>& t) {
  t.field("bannerPosition", &AdsIds_Vorn::bannerPosition)
      .field("bannerSize", &AdsIds_Vorn::bannerSize)
      .field("adAppId", &AdsIds_Vorn::adAppId)
      .field("adMobBanner", &AdsIds_Vorn::adMobBanner)
      .field("adMobInterstitial", &AdsIds_Vorn::adMobInterstitial)
      .field("adMobRewarded", &AdsIds_Vorn::adMobRewarded)
      .field("adMobNative", &AdsIds_Vorn::adMobNative)
      .field("applovinSdkKey", &AdsIds_Vorn::applovinSdkKey)
      .field("thirdNetAdsId", &AdsIds_Vorn::thirdNetAdsId);
}

void AdsIds_Vorn::OnCreate() {
  // Must come first: the copies below take the values as they are now, so an id filled in later
  // would not reach the other classes.
  TakeMissingIdsFromSettings();
  // The network order: remote values when the device is online (absent keys keep the defaults),
  // the defaults when it is not. Read once; a later change applies at the next creation.
  auto& services = platform::Services();
  if (services.network->InternetReachable()) {
    // Each key falls back on its own, and duplicates are not checked here: if only AdPriority2 is
    // set, to 0, the order becomes 0, 1, 0, 3.
    AdPriority0 = services.remote->GetInt("AdPriority0", 0);
    AdPriority1 = services.remote->GetInt("AdPriority1", 1);
    AdPriority2 = services.remote->GetInt("AdPriority2", 2);
    AdPriority3 = services.remote->GetInt("AdPriority3", 3);
  } else {
    AdPriority0 = 0;
    AdPriority1 = 1;
    AdPriority2 = 2;
    AdPriority3 = 3;
  }
  AdMob_Vorn::bannerPosition = bannerPosition;
  AdMob_Vorn::bannerSize = bannerSize;
  AdMob_Vorn::rewardedAdID = adMobRewarded;
  Native_AdsController::nativeAdsID = adMobNative;
  StartRoutine(StartThirdNetwork());
  AdMob_Vorn::bannerID = adMobBanner;
  AdMob_Vorn::interstitialID = adMobInterstitial;
  AdMob_Vorn::appId = adAppId;
  Lovin_Vorn::sdkKey = applovinSdkKey;
}

void AdsIds_Vorn::TakeMissingIdsFromSettings() {
  const platform::sdk::AdsHub* hub = platform::sdk::AdsHub::Current();
  // Without a hub, empty ids simply stay empty.
  if (!hub) return;
  const auto& settings = hub->config();
  // Each settings name is paired with a pointer to its field, so writing through id changes the
  // component itself. An id already set in scene data wins over the settings. A new id field needs
  // an entry here to get this fallback.
  for (auto [name, id] : {std::pair{"adAppId", &adAppId},
                          {"adMobBanner", &adMobBanner},
                          {"adMobInterstitial", &adMobInterstitial},
                          {"adMobRewarded", &adMobRewarded},
                          {"adMobNative", &adMobNative},
                          {"applovinSdkKey", &applovinSdkKey},
                          {"thirdNetAdsId", &thirdNetAdsId}})
    if (id->empty()) *id = settings.Id(name);
}

platform::Routine AdsIds_Vorn::StartThirdNetwork() {
  // Waits only when consent is still missing; the id is read after the wait.
  if (!consent::Given()) co_await consent::UntilGiven();
  platform::sdk::VideoAds::Initialize(thirdNetAdsId, false);
}

}  // namespace game
