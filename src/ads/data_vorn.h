// Routes the grant of a watched rewarded video to whoever asked for it: the level controller
// while a level runs, else the daily-reward panel when its video is pending, else the store.
#pragma once

#include "ads/first_adapter.h"
#include "platform/engine/engine.h"

namespace game {

class Data_Vorn final : public platform::Component {
 public:
  static void Describe(platform::TypeInfo<Data_Vorn>& t) {
    t.method("RewardedAdWatched", &Data_Vorn::RewardedAdWatchedNow);
  }

  // A grant that finds no receiver is logged and dropped.
  static void RewardedAdWatched();
  void RewardedAdWatchedNow() { RewardedAdWatched(); }
  // A requested video that was not shown, or ended before its reward: a pending daily-reward
  // request ends with it, so that the next video grants its own requester's bonus.
  static void RewardedAdNotWatched();

 protected:
  // One router a run: a copy from a later menu load removes itself and leaves its object to the scene.
  void OnStart() override {
    if (KeepFirstAdapter(this, first_)) platform::Engine::Get().DontDestroyOnLoad(&gameObject());
  }

 private:
  static inline platform::ProcessStatic<platform::Ref<Data_Vorn>> first_;
};

}  // namespace game
