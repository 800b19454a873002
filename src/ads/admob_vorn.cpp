/*
 * Starts the AdMob SDK and manages its banner, which lives in one process-wide slot that the
 * static calls replace, hide or destroy. OnStart turns the configured position and size into the
 * SDK values RequestBanner reads, so a banner requested earlier gets whatever those slots held
 * before. The ids are written by AdsIds_Vorn when it is created, which has to happen before
 * OnStart passes appId to the SDK.
 */
#include "ads/admob_vorn.h"

#include "platform/engine/first_of_run.h"
#include "platform/services/device.h"
#include "platform/services/services.h"

using platform::Log;
namespace sdk = platform::sdk;

void AdMob_Vorn::Describe(platform::TypeInfo<AdMob_Vorn>& t) {
  t.method("RequestBanner", &AdMob_Vorn::RequestBannerNow)
      .method("HideBanner", &AdMob_Vorn::HideBannerNow)
      .method("DestroyBanner", &AdMob_Vorn::DestroyBannerNow)
      .method("CreateAndLoadRewardedAd", &AdMob_Vorn::CreateAndLoadRewardedAdNow)
      .method("ShowRewardedAdmob", &AdMob_Vorn::ShowRewardedAdmobNow);
}

sdk::AdRequest AdMob_Vorn::CreateAdRequest() { return sdk::AdRequest::Builder().AddTestDevice("SERVICEBAY-TEST-DEVICE").Build(); }

void AdMob_Vorn::RequestBanner() {
  // A reference to the shared slot, so the assignment below replaces the banner that HideBanner
  // and DestroyBanner act on.
  auto& view = bannerView.get();
  if (view) view->Destroy();
  view = std::make_shared<sdk::BannerView>(bannerID.get(), adSize.get(), adPosition.get());
  // The handlers are attached before LoadAd, so no event of this load can be missed.
  view->OnAdLoaded += [] { Log::Info("HandleAdLoaded event received."); };
  view->OnAdFailedToLoad += [](const sdk::AdError& e) {
    Log::Info("HandleFailedToReceiveAd event received with message: {}", e.message);
  };
  view->OnAdOpening += [] { Log::Info("HandleAdOpened event received"); };
  view->OnAdClosed += [] { Log::Info("HandleAdClosed event received"); };
  view->OnAdLeavingApplication += [] { Log::Info("HandleAdLeftApplication event received"); };
  view->LoadAd(CreateAdRequest());
}

void AdMob_Vorn::HideBanner() {
  if (bannerView.get()) bannerView.get()->Hide();
}

void AdMob_Vorn::DestroyBanner() {
  if (bannerView.get()) bannerView.get()->Destroy();
}

void AdMob_Vorn::OnCreate() {
  platform::KeepFirstOfRun(this, instance);
}

void AdMob_Vorn::OnStart() {
  // Only the kept adapter initializes the SDK; a duplicate stops here.
  if (instance.get().get() != this) return;
  sdk::MobileAds::SetiOSAppPauseOnBackground(true);
  sdk::MobileAds::Initialize(appId.get());
  // Indexed by the number of a BannerPosition, so the order must match that enum: TopLeft is 2 and
  // picks the third entry. A new enum value needs an entry here too.
  static const sdk::AdPosition positions[] = {sdk::AdPosition::Bottom,     sdk::AdPosition::Top,
                                              sdk::AdPosition::TopLeft,    sdk::AdPosition::TopRight,
                                              sdk::AdPosition::BottomLeft, sdk::AdPosition::BottomRight,
                                              sdk::AdPosition::Center};
  adPosition = positions[int(bannerPosition.get())];
  switch (bannerSize.get()) {
    case BannerSize::Banner: adSize = sdk::AdSize::Banner; break;
    case BannerSize::SmartBanner: adSize = sdk::AdSize::SmartBanner; break;
    case BannerSize::MediumRectangle: adSize = sdk::AdSize::MediumRectangle; break;
    case BannerSize::IABBanner: adSize = sdk::AdSize::IABBanner; break;
    case BannerSize::Leaderboard: adSize = sdk::AdSize::Leaderboard; break;
    case BannerSize::Adaptive: {
      auto& device = platform::DeviceFacts();
      // Without a known safe area the full screen width is used.
      float width = device.safeArea().width > 0 ? device.safeArea().width : float(device.screenSize().width);
      // Pixels become density-independent units, rounded down: 1080 pixels at scale 3 give 360.
      int w = int(width / sdk::MobileAds::GetDeviceScale());
      Log::Info("requesting width: {}", w);
      adSize = sdk::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(w);
      break;
    }
  }
  // Does nothing while consent is missing; a later ShowRewardedAdmob then tries again.
  CreateAndLoadRewardedAd();
}
