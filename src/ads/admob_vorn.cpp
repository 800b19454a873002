#include "ads/admob_vorn.h"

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
  auto& view = bannerView.get();
  if (view) view->Destroy();
  view = std::make_shared<sdk::BannerView>(bannerID.get(), adSize.get(), adPosition.get());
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
