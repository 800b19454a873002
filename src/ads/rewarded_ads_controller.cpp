#include "ads/rewarded_ads_controller.h"

#include "core/game_texts.h"

#include "ads/admob_vorn.h"
#include "ads/data_vorn.h"
#include "ads/first_adapter.h"
#include "platform/sdk/applovin.h"
#include "platform/services/device.h"
#include "platform/services/services.h"

namespace game {

using platform::Log;
namespace sdk = platform::sdk;

void RewardedAdsController::Describe(platform::TypeInfo<RewardedAdsController>& t) {
  t.method("IsRewardedAdAvailable", &RewardedAdsController::IsRewardedAdAvailable)
      .method("ShowRewardedAd", &RewardedAdsController::ShowRewardedAd)
      .method("ShowRewarded", &RewardedAdsController::ShowRewarded)
      .method("HandleShowResult", &RewardedAdsController::HandleShowResult);
}

void RewardedAdsController::OnCreate() {
  // A copy that a later load of the menu scene brings removes itself without keeping its object
  // alive, so that each visit of the menu does not leave one more behind.
  if (KeepFirstAdapter(this, Instance)) platform::Engine::Get().DontDestroyOnLoad(&gameObject());
}

bool RewardedAdsController::IsRewardedAdAvailable() {
  return AdMob_Vorn::IsRewardedAdLoaded() || sdk::VideoAds::IsReady(kRewardedPlacement) ||
         sdk::AppLovin::IsRewardedInterstitialReady();
}

bool RewardedAdsController::TryShowRewardedAd() {
  if (sdk::VideoAds::IsReady(kRewardedPlacement)) {
    platform::Ref<RewardedAdsController> self = this;
    sdk::VideoAds::Show(kRewardedPlacement, [self](sdk::ShowResult r) {
      // The controller survives scene loads; should it be gone, the result is still settled.
      if (RewardedAdsController* c = self.get())
        c->HandleShowResult(r);
      else
        Log::Warning("RewardedAdsController: a show result arrived after the controller was destroyed");
    });
    return true;
  }
  if (sdk::AppLovin::IsRewardedInterstitialReady()) {
    sdk::AppLovin::ShowRewardedInterstitial();  // its grant arrives as the reward event
    return true;
  }
  platform::DeviceFacts().Toast(Localize(game_text::ToastNoVideo));
  return false;
}

void RewardedAdsController::ShowRewarded() { AdMob_Vorn::ShowRewardedAdmob(); }

void RewardedAdsController::HandleShowResult(sdk::ShowResult result) {
  switch (result) {
    case sdk::ShowResult::Failed:
      platform::DeviceFacts().Toast(Localize(game_text::ToastAdFailedToLoad));
      Log::Error("The ad failed to be shown.");
      Data_Vorn::RewardedAdNotWatched();
      break;
    case sdk::ShowResult::Skipped:
      Log::Info("The ad was skipped before reaching the end.");
      platform::DeviceFacts().Toast(Localize(game_text::ToastTryAgain));
      Data_Vorn::RewardedAdNotWatched();
      break;
    case sdk::ShowResult::Finished:
      Log::Info("The ad was successfully shown.");
      Data_Vorn::RewardedAdWatched();
      platform::DeviceFacts().Toast(Localize(game_text::ToastRewardHasAdded));
      break;
  }
}

}  // namespace game
