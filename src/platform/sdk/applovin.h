// Stand-in for the AppLovin SDK. Everything it reports arrives as a text event for the scene
// object registered by name, delivered at the next hub Tick:
//   preload interstitial   LOADEDINTER | LOADINTERFAILED
//   load rewarded          LOADEDREWARDED | LOADFAILED
//   show interstitial      DISPLAYEDINTER ... HIDDENINTER        (cannot show: DISPLAYFAILEDINTER)
//   show rewarded          VIDEOBEGAN ... VIDEOSTOPPED, then REWARDAPPROVEDINFO|<amount>|<currency>
//                          when watched to the end or USERCLOSEDEARLY, then HIDDENREWARDED
//                          (cannot show: DISPLAYFAILEDREWARDED)
//   tap on a shown ad      CLICKED
// Calls before InitializeSdk are ignored, as the SDK has nobody to load for.
#pragma once

#include <string>

namespace platform::sdk {

class AppLovin {
 public:
  static constexpr const char* kLoadedInterstitial = "LOADEDINTER";
  static constexpr const char* kInterstitialLoadFailed = "LOADINTERFAILED";
  static constexpr const char* kLoadedRewarded = "LOADEDREWARDED";
  static constexpr const char* kRewardedLoadFailed = "LOADFAILED";
  static constexpr const char* kDisplayedInterstitial = "DISPLAYEDINTER";
  static constexpr const char* kHiddenInterstitial = "HIDDENINTER";
  static constexpr const char* kInterstitialDisplayFailed = "DISPLAYFAILEDINTER";
  static constexpr const char* kVideoBegan = "VIDEOBEGAN";
  static constexpr const char* kVideoStopped = "VIDEOSTOPPED";
  static constexpr const char* kRewardApprovedInfo = "REWARDAPPROVEDINFO";
  static constexpr const char* kUserClosedEarly = "USERCLOSEDEARLY";
  static constexpr const char* kHiddenRewarded = "HIDDENREWARDED";
  static constexpr const char* kRewardedDisplayFailed = "DISPLAYFAILEDREWARDED";
  static constexpr const char* kClicked = "CLICKED";

  static void SetSdkKey(const std::string& key);
  static const std::string& SdkKey();
  static void InitializeSdk();
  static bool IsInitialized();
  // Text events go to the scene object of this name (the last one registered).
  static void SetAdListener(const std::string& objectName);

  static void PreloadInterstitial();
  static bool HasPreloadedInterstitial();
  static void ShowInterstitial();

  static void LoadRewardedInterstitial();
  static bool IsRewardedInterstitialReady();
  static void ShowRewardedInterstitial();
};

}  // namespace platform::sdk
