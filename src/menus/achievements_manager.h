// The achievements panel: each milestone's claim button or claimed marker, the coin reward of a
// claim, and the marker that lights while an achievement waits to be claimed.
#pragma once

#include <vector>

#include "menus/menu_ui.h"

namespace game {

// One entry of the list; entry j shows achievement number j.
struct Achievements {
  menu_ui::ObjectRef claimButton;
  menu_ui::ObjectRef claimedImage;
  int reward = 0;

  static void Describe(platform::TypeInfo<Achievements>& t) {
    t.field("claimButton", &Achievements::claimButton)
        .field("claimedImage", &Achievements::claimedImage)
        .field("reward", &Achievements::reward);
  }
};

class AchievementsManager final : public platform::Component {
 public:
  std::vector<Achievements> achievements;
  menu_ui::ObjectRef notification;
  bool canNotify = false;

  static void Describe(platform::TypeInfo<AchievementsManager>& t);

  void ClaimAchievement(int i);
  // The panel's own open and close buttons.
  void ShowPanel() { menu_ui::Show(&gameObject(), true); }
  void HidePanel() { menu_ui::Show(&gameObject(), false); }
  // The entries as the stored flags have them now.
  void Refresh();

 protected:
  void OnEnable() override { Refresh(); }
};

}  // namespace game
