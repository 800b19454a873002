// How the stand-in ad networks behave: fill rate, load time, time on screen and ending per network
// and format, read from content/config/ads.json.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/ads_types.h"

namespace platform::sdk {

struct FormatConfig {
  double fill = 1.0;          // chance that a load delivers an ad, 0..1
  float loadDelay = 1.0f;     // seconds of unscaled time from request to result
  float showDuration = 3.0f;  // seconds a shown ad stays up before it closes by itself
  Outcome outcome = Outcome::Finished;
  std::string rewardType = "coins";  // rewarded formats
  int rewardAmount = 1;
};

// What a delivered native ad contains. Images are asset names.
struct NativeContent {
  std::string headline = "Service Bay Tycoon";
  std::string body = "Build the busiest garage in town.";
  std::string callToAction = "Install";
  std::string icon = "ads/native_icon";
  std::vector<std::string> images = {"ads/native_image"};
  std::string adChoicesLogo = "ads/adchoices";
};

class AdsConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AdsConfig {
  std::array<std::array<FormatConfig, kFormatCount>, kNetworkCount> formats{};
  NativeContent native;
  // The third network's placements and the format each one serves.
  std::string thirdNetDefaultPlacement = "video";
  std::map<std::string, Format> thirdNetPlacements = {{"video", Format::Interstitial},
                                                      {"rewardedVideo", Format::Rewarded}};

  // Unit ids, application ids and SDK keys by the names the game's ad configuration uses
  // ("adAppId", "adMobBanner", "applovinSdkKey", ...), and the AdMob test-device id.
  std::map<std::string, std::string> ids;
  std::string testDevice = "SERVICEBAY-TEST-DEVICE";
  // The id of that name, or `fallback` when the settings have none.
  std::string Id(const std::string& name, const std::string& fallback = {}) const {
    auto it = ids.find(name);
    return it == ids.end() ? fallback : it->second;
  }

  FormatConfig& at(Network n, Format f) { return formats[std::size_t(n)][std::size_t(f)]; }
  const FormatConfig& at(Network n, Format f) const { return formats[std::size_t(n)][std::size_t(f)]; }

  // Whether the network offers that format at all (AdMob: all four; the others: interstitial and
  // rewarded).
  static bool Offers(Network n, Format f);

  // Values not given keep the defaults above. Throws AdsConfigError naming the source, the key
  // path and the reason; unknown keys are errors so that a misspelt key does not go unnoticed.
  static AdsConfig FromJsonText(std::string_view text, std::string_view source);
  static AdsConfig LoadFile(const std::filesystem::path& path);
  // content/config/ads.json of the source tree.
  static std::filesystem::path DefaultPath();
};

}  // namespace platform::sdk
