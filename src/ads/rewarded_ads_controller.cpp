#include "ads/rewarded_ads_controller.h"

#include "menus/game_texts.h"

#include "ads/admob_vorn.h"
#include "ads/data_vorn.h"
#include "platform/sdk/applovin.h"
#include "platform/services/device.h"
#include "platform/services/services.h"

using platform::Log;
namespace sdk = platform::sdk;

void RewardedAdsController::Describe(platform::TypeInfo<RewardedAdsController>& t) {
  t.method("IsRewardedAdAvailable", &RewardedAdsController::IsRewardedAdAvailable)
      .method("ShowRewardedAd", &RewardedAdsController::ShowRewardedAd)
      .method("ShowRewarded", &RewardedAdsController::ShowRewarded)
      .method("HandleShowResult", &RewardedAdsController::HandleShowResult);
}

void RewardedAdsController::OnCreate() {
  platform::Engine::Get().DontDestroyOnLoad(&gameObject());
  // A later copy stays alive but unregistered: its object carries other ad components that
  // must not go with it.
  if (!Instance.get()) Instance = this;
}

bool RewardedAdsController::IsRewardedAdAvailable() {
  return AdMob_Vorn::IsRewardedAdLoaded() || sdk::VideoAds::IsReady(kRewardedPlacement) || sdk::AppLovin::IsRewardedInterstitialReady();
}

void RewardedAdsController::ShowRewardedAd() {
  if (sdk::VideoAds::IsReady(kRewardedPlacement)) {
    platform::Ref<RewardedAdsController> self = this;
    sdk::VideoAds::Show(kRewardedPlacement, [self](sdk::ShowResult r) {
      // The controller survives scene loads; should it be gone, the result is still settled.
      if (RewardedAdsController* c = self.get()) c->HandleShowResult(r);
      else Log::Warning("RewardedAdsController: a show result arrived after the controller was destroyed");
    });
  } else if (sdk::AppLovin::IsRewardedInterstitialReady()) {
    sdk::AppLovin::ShowRewardedInterstitial();  // its grant arrives as the reward event
  } else {
    platform::DeviceFacts().Toast(Localize(game_text::ToastNoVideo));
  }
}

void RewardedAdsController::ShowRewarded() { AdMob_Vorn::ShowRewardedAdmob(); }

void RewardedAdsController::HandleShowResult(sdk::ShowResult result) {
  switch (result) {
    case sdk::ShowResult::Failed:
      platform::DeviceFacts().Toast(Localize(game_text::ToastAdFailedToLoad));
      Log::Error("The ad failed to be shown.");
      break;
    case sdk::ShowResult::Skipped:
      Log::Info("The ad was skipped before reaching the end.");
      platform::DeviceFacts().Toast(Localize(game_text::ToastTryAgain));
      break;
    case sdk::ShowResult::Finished:
      Log::Info("The ad was successfully shown.");
      Data_Vorn::RewardedAdWatched();
      platform::DeviceFacts().Toast(Localize(game_text::ToastRewardHasAdded));
      break;
  }
}
