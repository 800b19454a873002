// A loading panel shown with an interstitial placement: it goes away by itself shortly after
// it appears, whether or not an ad came.
#pragma once

#include "platform/engine/engine.h"

namespace game {

class DestroyAdsLoadPannel final : public platform::Component {
 public:
  static constexpr double kLifetime = 0.3;

  static void Describe(platform::TypeInfo<DestroyAdsLoadPannel>&) {}

 protected:
  void OnEnable() override { StartRoutine(DestroyLater()); }

 private:
  platform::Routine DestroyLater() {
    platform::Seconds wait{kLifetime};
    co_await wait;
    platform::Destroy(&gameObject());
  }
};

}  // namespace game
