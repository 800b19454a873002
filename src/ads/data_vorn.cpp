#include "ads/data_vorn.h"

#include "platform/services/prefs_store.h"
#include "platform/services/services.h"

namespace game {

using platform::Log;

namespace {
// The level controller, the panel and the store are found by type name, so content may use a type derived from either;
// the grant runs inside the engine's guard like any other callback.
bool CallRewardUser(platform::Component* c) {
  const platform::MethodDesc* m = c && c->type() ? c->type()->FindMethod("RewardUser") : nullptr;
  if (!m) return false;
  platform::Engine::Get().Guard(c, "RewardUser", [&] { m->call(c, platform::Json()); });
  return true;
}

// The first live component of that type (or of a type derived from it) that takes a grant.
platform::Component* FindReceiver(std::string_view typeName) {
  const platform::TypeDesc* type = platform::TypeRegistry::Find(typeName);
  if (!type) return nullptr;
  platform::Component* found = nullptr;
  platform::Engine::Get().ForEachComponent([&](platform::Component* c) {
    if (c->type() && c->type()->IsA(type) && c->type()->FindMethod("RewardUser")) {
      found = c;
      return false;
    }
    return true;
  });
  return found;
}
}  // namespace

void Data_Vorn::RewardedAdWatched() {
  // 1: a running level takes every grant, whatever the daily-reward flag says.
  if (platform::Component* level = FindReceiver("GameManager")) {
    CallRewardUser(level);
    return;
  }
  // otherwise a pending daily reward takes it
  auto& prefs = platform::Prefs();
  if (prefs.GetInt("IsDailyReward") == 1) {
    prefs.SetInt("IsDailyReward", 0);
    if (!CallRewardUser(FindReceiver("DailyRewards")))
      Log::Warning("Rewarded video watched: no daily-reward panel to take it; the grant is dropped");
    return;
  }
  // otherwise the store
  if (!CallRewardUser(FindReceiver("Store")))
    Log::Warning("Rewarded video watched: no store to take it; the grant is dropped");
}

void Data_Vorn::RewardedAdNotWatched() {
  auto& prefs = platform::Prefs();
  if (prefs.GetInt("IsDailyReward") != 0) prefs.SetInt("IsDailyReward", 0);
}

}  // namespace game
