// Shows rewarded videos for every screen that offers a bonus; the grant comes back through
// Data_Vorn::RewardedAdWatched.
#pragma once

#include "platform/engine/engine.h"
#include "platform/sdk/video_ads.h"

class RewardedAdsController final : public platform::Component {
 public:
  static inline platform::ProcessStatic<platform::Ref<RewardedAdsController>> Instance;
  // The third network's placement for rewarded videos.
  static constexpr const char* kRewardedPlacement = "rewardedVideo";

  static void Describe(platform::TypeInfo<RewardedAdsController>& t);

  // A video of any network is loaded: the first network's, the third's, or AppLovin's.
  bool IsRewardedAdAvailable();
  // The third network first, then AppLovin; the first network's video is shown only by ShowRewarded.
  void ShowRewardedAd() { (void)TryShowRewardedAd(); }
  // The same; false when no video was shown (the player was told so).
  [[nodiscard]] bool TryShowRewardedAd();
  void ShowRewarded();
  // A finished video grants the pending bonus; a skipped or failed one ends the request.
  void HandleShowResult(platform::sdk::ShowResult result);

 protected:
  void OnCreate() override;
};
