// The AdMob rewarded ad: re-created after every close and whenever a show finds none loaded.
#include "ads/admob_vorn.h"

#include "ads/data_vorn.h"
#include "analytics/consent.h"
#include "core/game_texts.h"
#include "platform/services/device.h"
#include "platform/services/services.h"

namespace game {

using platform::Log;
namespace sdk = platform::sdk;

void AdMob_Vorn::CreateAndLoadRewardedAd() {
  if (!consent::Given()) return;
  // The previous ad is dropped, not destroyed: a video still on screen finishes normally.
  auto ad = std::make_shared<sdk::RewardedAd>(rewardedAdID.get());
  rewardedAd = ad;
  ad->OnUserEarnedReward += [](const sdk::Reward&) {
    Data_Vorn::RewardedAdWatched();
    platform::DeviceFacts().Toast(Localize(game_text::ToastRewardHaseAdded));
  };
  ad->OnAdClosed += [] { CreateAndLoadRewardedAd(); };
  ad->LoadAd(CreateAdRequest());
}

void AdMob_Vorn::ShowRewardedAdmob() {
  if (IsRewardedAdLoaded()) {
    rewardedAd.get()->Show();
    return;
  }
  CreateAndLoadRewardedAd();
  Log::Info("Rewarded ad is not ready yet");
}

}  // namespace game
