// Stand-in for the AdMob SDK: initialisation, banners, interstitials, rewarded ads and native ads,
// with the SDK's events. Objects talk to the installed AdsHub; an object made before a relaunch
// does nothing afterwards. Dropping an object without Destroy leaves its ad alive: a load in
// flight or a shown ad still raises its events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/ads_config.h"
#include "platform/sdk/ads_types.h"

namespace platform::sdk {

namespace detail {
class FullScreenSlot;
class BannerSlot;
class NativeLoaderSlot;
}  // namespace detail

class MobileAds {
 public:
  static void SetiOSAppPauseOnBackground(bool pause);
  static void Initialize(const std::string& appId);
  static bool IsInitialized();
  static const std::string& AppId();
  static float GetDeviceScale();
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

class AdSize {
 public:
  enum class Type { Standard, SmartBanner, AnchoredAdaptive };
  static constexpr int kFullWidth = -1;

  static const AdSize Banner;
  static const AdSize SmartBanner;
  static const AdSize MediumRectangle;
  static const AdSize IABBanner;
  static const AdSize Leaderboard;
  // Width in density-independent pixels; the height follows the width as on phones (50..90).
  static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);

  constexpr AdSize() = default;
  constexpr AdSize(int width, int height, Type type = Type::Standard) : Width(width), Height(height), AdType(type) {}
  bool operator==(const AdSize&) const = default;

  int Width = 320;
  int Height = 50;
  Type AdType = Type::Standard;
};

inline constexpr AdSize AdSize::Banner{320, 50};
inline constexpr AdSize AdSize::SmartBanner{AdSize::kFullWidth, 50, AdSize::Type::SmartBanner};
inline constexpr AdSize AdSize::MediumRectangle{300, 250};
inline constexpr AdSize AdSize::IABBanner{468, 60};
inline constexpr AdSize AdSize::Leaderboard{728, 90};

class AdRequest {
 public:
  class Builder {
   public:
    Builder& AddTestDevice(std::string deviceId);
    AdRequest Build() const;

   private:
    std::vector<std::string> testDevices_;
  };

  const std::vector<std::string>& TestDevices() const { return testDevices_; }

 private:
  std::vector<std::string> testDevices_;
};

class BannerView {
 private:
  std::shared_ptr<detail::BannerSlot> slot_;

 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  // The banner appears when its load fills, unless hidden.
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  void Destroy();
  bool IsLoaded() const;
  bool IsVisible() const;
  const std::string& AdUnitId() const;
  AdSize Size() const;
  AdPosition Position() const;

  Event<>& OnAdLoaded;
  Event<const AdError&>& OnAdFailedToLoad;
  Event<>& OnAdOpening;
  Event<>& OnAdClosed;
  Event<>& OnAdLeavingApplication;
};

namespace detail {
// An ad that covers the screen, interstitial or rewarded. Shown ad events come as opening, then
// closed when it leaves the screen. A Show without a loaded ad, or while another ad is on screen,
// raises OnAdFailedToShow. A destroyed ad raises nothing, even when it is still on screen.
class FullScreenAd {
 protected:
  std::shared_ptr<FullScreenSlot> slot_;

  FullScreenAd(Format format, std::string adUnitId);
  ~FullScreenAd();

 public:
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  void LoadAd(const AdRequest& request);
  // Loaded until shown: a show uses the ad up.
  bool IsLoaded() const;
  void Show();
  void Destroy();
  const std::string& AdUnitId() const;

  Event<>& OnAdLoaded;
  Event<const AdError&>& OnAdFailedToLoad;
  Event<const AdError&>& OnAdFailedToShow;
  Event<>& OnAdOpening;
  Event<>& OnAdClosed;
};
}  // namespace detail

class InterstitialAd : public detail::FullScreenAd {
 public:
  explicit InterstitialAd(std::string adUnitId);

  Event<>& OnAdLeavingApplication;
};

// A video watched to the end raises OnUserEarnedReward just before OnAdClosed.
class RewardedAd : public detail::FullScreenAd {
 public:
  explicit RewardedAd(std::string adUnitId);

  Event<const Reward&>& OnUserEarnedReward;
};

// An image of a native ad: an asset name, or the image bytes when the ad carries them.
struct AdImage {
  std::string asset;
  std::vector<std::uint8_t> bytes;
};

class NativeAd {
 public:
  explicit NativeAd(const NativeContent& content);

  const std::string& GetHeadlineText() const { return headline_; }
  const std::string& GetBodyText() const { return body_; }
  const std::string& GetCallToActionText() const { return callToAction_; }
  const AdImage& GetIconImage() const { return icon_; }
  const std::vector<AdImage>& GetImages() const { return images_; }
  const AdImage& GetAdChoicesLogo() const { return adChoicesLogo_; }

  // The scene object the player taps to follow the ad. Registering is what makes the ad count as
  // shown (once). False for a destroyed ad.
  bool RegisterCallToActionObject(std::string objectName);
  const std::string& CallToActionObject() const { return callToActionObject_; }

  void Destroy() { destroyed_ = true; }
  bool IsDestroyed() const { return destroyed_; }

 private:
  friend class detail::NativeLoaderSlot;

  std::string headline_, body_, callToAction_;
  AdImage icon_;
  std::vector<AdImage> images_;
  AdImage adChoicesLogo_;
  std::string callToActionObject_;
  bool destroyed_ = false;
  bool counted_ = false;
  std::uint64_t stamp_ = 0;  // process state it was delivered in; 0 when made by hand
};

// Loads one native ad per LoadAd and hands it over in OnNativeAdLoaded.
class NativeAdLoader {
 private:
  std::shared_ptr<detail::NativeLoaderSlot> slot_;

 public:
  explicit NativeAdLoader(std::string adUnitId);
  ~NativeAdLoader();
  NativeAdLoader(const NativeAdLoader&) = delete;
  NativeAdLoader& operator=(const NativeAdLoader&) = delete;

  void LoadAd(const AdRequest& request);
  const std::string& AdUnitId() const;

  Event<const std::shared_ptr<NativeAd>&>& OnNativeAdLoaded;
  Event<const AdError&>& OnAdFailedToLoad;
};

}  // namespace platform::sdk
