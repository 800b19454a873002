// One AdMob native ad panel: requests an ad each time the panel's object is shown (unless a
// request is under way) and fills the panel's widgets in the frame after the ad arrives.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/sdk/mobile_ads.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

SB_ENUM(AdStatus, FirstCall, Loaded, Progress, Failed)

class Native_AdsController final : public platform::Component {
 public:
  bool unifiedNativeAdLoaded = false;
  std::shared_ptr<platform::sdk::NativeAd> nativeAd;
  std::shared_ptr<platform::sdk::NativeAd> newNativeAd;
  platform::Ref<platform::Image> mainImage;
  platform::Ref<platform::Text> headline;
  platform::Ref<platform::Text> text_btn;
  platform::Ref<platform::Image> adChoice;
  platform::Ref<platform::Text> mainBodyText;
  platform::Ref<platform::SceneObject> nativePanel;
  AdStatus adStatus = AdStatus::FirstCall;
  static inline platform::ProcessStatic<std::string> nativeAdsID;

  static void Describe(platform::TypeInfo<Native_AdsController>& t);

  void RequestNativeAd();

 protected:
  void OnCreate() override { adStatus = AdStatus::FirstCall; }
  void OnEnable() override;
  void Update() override;

 private:
  // The loader raises its events later; it lives as long as the panel.
  std::shared_ptr<platform::sdk::NativeAdLoader> loader_;
};

}  // namespace game
