// The AppLovin adapter: starts the SDK and answers its text events (reward, muting while an ad
// plays, reloading the rewarded interstitial after a failed load, with a growing delay).
#pragma once

#include <string>

#include "platform/engine/engine.h"

class Lovin_Vorn final : public platform::Component {
 public:
  static inline platform::ProcessStatic<std::string> sdkKey;
  // Build index of the menu scene: events received there end a run of failed-load reloads.
  int MenuSceneName = 1;
  // Reloads after "LOADFAILED" since the last event received in the menu scene.
  int count = 0;

  // The adapter the run keeps; a copy brought by a later load of its scene removes itself.
  static inline platform::ProcessStatic<platform::Ref<Lovin_Vorn>> instance;

  static void Describe(platform::TypeInfo<Lovin_Vorn>& t);

  void onAppLovinEventReceived(std::string ev);

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  platform::Routine StartUp();
  // A failed rewarded load is tried again after a delay that doubles with each failure in a row
  // (2 s up to 64 s, on the real clock), as ad networks expect, instead of at once.
  void RetryRewardedLoad();
  platform::Routine RetryRewardedLoadLater(double delay);
  double retryDelay_ = 0;
  platform::RoutineHandle retry_;
};
