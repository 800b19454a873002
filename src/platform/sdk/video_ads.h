// Stand-in for the third ad network's SDK: after Initialize every placement of the config loads by
// itself, and loads again after each show or failed load. A placement serves interstitials or
// rewarded videos as the config says.
#pragma once

#include <functional>
#include <string>

namespace platform::sdk {

enum class ShowResult { Failed, Skipped, Finished };

class VideoAds {
 public:
  static void Initialize(const std::string& gameId, bool testMode);
  static bool IsInitialized();
  static const std::string& GameId();
  static bool TestMode();

  // Without a placement: the default placement.
  static bool IsReady();
  static bool IsReady(const std::string& placementId);
  static void Show();
  static void Show(const std::string& placementId);
  // The result arrives at the next Tick after the ad leaves the screen. A show that cannot start
  // (not initialised, unknown placement, nothing loaded, another ad on screen) answers Failed at
  // once, inside this call.
  static void Show(const std::string& placementId, std::function<void(ShowResult)> resultCallback);
};

const char* ToString(ShowResult r);

}  // namespace platform::sdk
