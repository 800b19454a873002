// Keeps the achievements button's marker true to the stored flags whenever the panel that holds
// the button shows, so that a reward waiting to be claimed is seen without opening the list.
#pragma once

#include "menus/achievements_manager.h"

namespace game {

class AchievementsMarker final : public platform::Component {
 public:
  platform::Ref<AchievementsManager> achievements;

  static void Describe(platform::TypeInfo<AchievementsMarker>& t) {
    t.field("achievements", &AchievementsMarker::achievements);
  }

 protected:
  void OnEnable() override {
    if (AchievementsManager* m = achievements.get()) m->Refresh();
  }
};

}  // namespace game
