/*
 * Requests, shows and replaces the banner and interstitial held in process-wide state, and starts
 * the ad SDK. StartUp waits for consent, initializes the SDK, turns the configured banner size and
 * position into SDK values, then requests the first interstitial and rewarded ad; a banner loads
 * only when RequestBanner is called. The ids and banner settings must be assigned before StartUp
 * or a request reads them.
 */
#include "ads/admob_vorn.h"

#include "ads/first_adapter.h"
#include "analytics/consent.h"
#include "platform/sdk/ads_hub.h"
#include "platform/services/device.h"
#include "platform/services/services.h"

namespace game {

using platform::Log;
namespace sdk = platform::sdk;

// Binds the script names to the "Now" instance forms, which forward to the static operations, so a
// name used in scene data has no "Now" suffix.
void AdMob_Vorn::Describe(platform::TypeInfo<AdMob_Vorn>& t) {
  t.method("RequestBanner", &AdMob_Vorn::RequestBannerNow)
      .method("HideBanner", &AdMob_Vorn::HideBannerNow)
      .method("DestroyBanner", &AdMob_Vorn::DestroyBannerNow)
      .method("RequestInterstitial", &AdMob_Vorn::RequestInterstitialNow)
      .method("IsInterstitialReady", &AdMob_Vorn::IsInterstitialReadyNow)
      .method("ShowInterstitial", &AdMob_Vorn::ShowInterstitialNow)
      .method("CreateAndLoadRewardedAd", &AdMob_Vorn::CreateAndLoadRewardedAdNow)
      .method("ShowRewardedAdmob", &AdMob_Vorn::ShowRewardedAdmobNow);
}

// Used by all three ad kinds. With no current hub the test device is passed as an empty string.
sdk::AdRequest AdMob_Vorn::CreateAdRequest() {
  const sdk::AdsHub* hub = sdk::AdsHub::Current();
  return sdk::AdRequest::Builder().AddTestDevice(hub ? hub->config().testDevice : std::string()).Build();
}

// ---- banner ----

void AdMob_Vorn::RequestBanner() {
  // Returning here leaves an existing banner untouched; the old view is destroyed only once a new
  // one will replace it.
  if (!consent::Given()) return;
  // A reference into the shared state, so the assignment below replaces the banner that HideBanner
  // and DestroyBanner act on.
  auto& view = bannerView.get();
  if (view) view->Destroy();
  view = std::make_shared<sdk::BannerView>(bannerID.get(), adSize.get(), adPosition.get());
  view->OnAdLoaded += [] { Log::Info("HandleAdLoaded event received."); };
  view->OnAdFailedToLoad += [](const sdk::AdError& e) {
    Log::Info("HandleFailedToReceiveAd event received with message: {}", e.GetMessage());
  };
  view->OnAdOpening += [] { Log::Info("HandleAdOpened event received"); };
  view->OnAdClosed += [] { Log::Info("HandleAdClosed event received"); };
  view->OnAdLeavingApplication += [] { Log::Info("HandleAdLeftApplication event received"); };
  // Loading comes last, after the handlers are attached, so no load result can arrive unheard.
  view->LoadAd(CreateAdRequest());
}

// Both keep the reference: a later request destroys the old view first anyway.
void AdMob_Vorn::HideBanner() {
  if (bannerView.get()) bannerView.get()->Hide();
}

void AdMob_Vorn::DestroyBanner() {
  if (bannerView.get()) bannerView.get()->Destroy();
}

// ---- interstitial ----

void AdMob_Vorn::RequestInterstitial() {
  if (!consent::Given()) return;
  auto& ad = interstitial.get();
  if (ad) ad->Destroy();
  ad = std::make_shared<sdk::InterstitialAd>(interstitialID.get());
  ad->OnAdLoaded += [] { Log::Info("HandleInterstitialLoaded event received."); };
  ad->OnAdFailedToLoad += [](const sdk::AdError& e) {
    Log::Info("HandleInterstitialFailedToLoad event received with message: {}", e.GetMessage());
  };
  ad->OnAdOpening += [] { Log::Info("HandleInterstitialOpened event received"); };
  ad->OnAdClosed += [] {
    // Closing an interstitial requests the next one, so the ad unit keeps refilling without a
    // caller.
    RequestInterstitial();
    Log::Info("HandleInterstitialClosed event received");
  };
  ad->OnAdLeavingApplication += [] { Log::Info("HandleInterstitialLeftApplication event received"); };
  ad->LoadAd(CreateAdRequest());
}

// More than a query: a false answer also replaces the current interstitial with a new request,
// provided consent was given.
bool AdMob_Vorn::IsInterstitialReady() {
  if (interstitial.get() && interstitial.get()->IsLoaded()) return true;
  RequestInterstitial();
  return false;
}

void AdMob_Vorn::ShowInterstitial() {
  if (interstitial.get()) interstitial.get()->Show();
  RequestInterstitial();
}

// ---- start ----

void AdMob_Vorn::OnCreate() { KeepFirstAdapter(this, instance); }

void AdMob_Vorn::OnStart() {
  // The first get() unwraps the process-wide holder, the second the reference in it. Only the kept
  // adapter starts the SDK; any other copy stops here.
  if (instance.get().get() != this) return;
  StartRoutine(StartUp());
}

platform::Routine AdMob_Vorn::StartUp() {
  if (!consent::Given()) co_await consent::UntilGiven();
  sdk::MobileAds::SetiOSAppPauseOnBackground(true);
  sdk::MobileAds::Initialize(appId.get());
  platform::Engine::Get().DontDestroyOnLoad(&gameObject());
  // Indexed by BannerPosition, so the order must match that enum: TopRight is 3 and picks the
  // fourth entry. A value added to one must be added at the same place in the other.
  static const sdk::AdPosition positions[] = {
      sdk::AdPosition::Bottom,     sdk::AdPosition::Top,         sdk::AdPosition::TopLeft, sdk::AdPosition::TopRight,
      sdk::AdPosition::BottomLeft, sdk::AdPosition::BottomRight, sdk::AdPosition::Center};
  adPosition = positions[int(bannerPosition.get())];
  switch (bannerSize.get()) {
    case BannerSize::Banner: adSize = sdk::AdSize::Banner; break;
    case BannerSize::SmartBanner: adSize = sdk::AdSize::SmartBanner; break;
    case BannerSize::MediumRectangle: adSize = sdk::AdSize::MediumRectangle; break;
    case BannerSize::IABBanner: adSize = sdk::AdSize::IABBanner; break;
    case BannerSize::Leaderboard: adSize = sdk::AdSize::Leaderboard; break;
    // Measured once, here; later banner requests reuse the stored size.
    case BannerSize::Adaptive: adSize = AdaptiveSize(); break;
  }
  RequestInterstitial();
  CreateAndLoadRewardedAd();
}

sdk::AdSize AdMob_Vorn::AdaptiveSize() {
  auto& device = platform::DeviceFacts();
  // A device without a safe area reports a width of 0: the whole screen is used then.
  float width = device.safeArea().width > 0 ? device.safeArea().width : float(device.screenSize().width);
  // Converts pixels to density-independent units and drops the fraction: 1080 pixels at a scale of
  // 2.625 give 411.43, so 411 is requested.
  int w = int(width / sdk::MobileAds::GetDeviceScale());
  Log::Info("requesting width: {}", w);
  return sdk::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(w);
}

}  // namespace game
