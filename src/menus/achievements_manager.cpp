/*
 * Shows each achievement as claimed, claimable or neither, from two stored flags per entry, and
 * pays out claims. Refresh rebuilds the whole panel from the flags whenever it is enabled;
 * ClaimAchievement updates the flags and the one entry directly, then adds the reward to the
 * profile and rewrites the menu's coin text.
 */
#include "menus/achievements_manager.h"

#include "core/database_manager.h"
#include "menus/main_menu.h"
#include "platform/services/prefs_store.h"
#include "platform/services/services.h"

namespace game {

using menu_ui::Show;
using platform::Prefs;

namespace {
// Flag(3, "Claimed") gives "Achievement3Claimed". The number is the entry's index, so reordering
// the list would attach stored progress to other entries.
std::string Flag(size_t n, const char* what) { return "Achievement" + std::to_string(n) + what; }
}  // namespace

void AchievementsManager::Describe(platform::TypeInfo<AchievementsManager>& t) {
  t.field("achievements", &AchievementsManager::achievements)
      .field("notification", &AchievementsManager::notification)
      .field("canNotify", &AchievementsManager::canNotify);
  t.method("ClaimAchievement", &AchievementsManager::ClaimAchievement)
      .method("Refresh", &AchievementsManager::Refresh)
      .method("ShowPanel", &AchievementsManager::ShowPanel)
      .method("HidePanel", &AchievementsManager::HidePanel);
}

void AchievementsManager::Refresh() {
  for (size_t j = 0; j < achievements.size(); ++j) {
    Achievements& a = achievements[j];
    // Tested first, so a claimed entry never offers its button, even if its Available flag is
    // still set.
    if (Prefs().GetInt(Flag(j, "Claimed")) != 0) {
      Show(a.claimedImage, true);
      Show(a.claimButton, false);
      continue;
    }
    Show(a.claimedImage, false);
    const bool available = Prefs().GetInt(Flag(j, "Available")) == 1;
    Show(a.claimButton, available);
    if (available) canNotify = true;
  }
  Show(notification, canNotify);
  // Cleared after use, so each Refresh gathers it anew; a true set from outside lights the marker
  // for one Refresh only.
  canNotify = false;
}

void AchievementsManager::ClaimAchievement(int i) {
  if (i < 0 || size_t(i) >= achievements.size()) return;
  Achievements& a = achievements[size_t(i)];
  Prefs().SetInt(Flag(size_t(i), "Claimed"), 1);
  Prefs().SetInt(Flag(size_t(i), "Available"), 0);
  Show(a.claimButton, false);
  Show(a.claimedImage, true);
  DatabaseManager* profile = DatabaseManager::instance.get().get();
  if (!profile) return;
  // Through the profile, so that its cached balance and the store stay equal.
  profile->AddCoins(a.reward);
  Show(notification, false);
  if (MainMenu* menu = platform::Engine::Get().FindObjectOfType<MainMenu>(true))
    menu_ui::SetText(menu->coinsText, std::to_string(profile->GetCoins()));
}

}  // namespace game
