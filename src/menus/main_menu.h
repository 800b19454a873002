// The root controller of the "home" scene: start-up defaults, the privacy-policy consent, the
// balances, the switching between the menu panels, links, and the daily-reward claims.
#pragma once

#include "menus/menu_ui.h"
#include "platform/engine/engine.h"
#include "platform/packages/daily_rewards/daily_rewards.h"

namespace game {

class MainMenu final : public platform::Component {
 public:
  menu_ui::ObjectRef policyPanel;
  menu_ui::ObjectRef mainPanel;
  menu_ui::ObjectRef modePanel;
  menu_ui::ObjectRef vehicleSelectionPanel;
  menu_ui::ObjectRef levelSelectionPanel;
  menu_ui::ObjectRef storePanel;
  menu_ui::ObjectRef settingsPanel;
  menu_ui::ObjectRef quitPanel;
  menu_ui::TextRef coinsText, cashText, xpText;
  // Set by the next-level button of a level: the menu opens on the level list once.
  static inline platform::ProcessStatic<bool> isLevel{false};
  // The daily-reward component whose claims this menu credits.
  platform::Ref<platform::DailyRewards> dailyRewards;

  static void Describe(platform::TypeInfo<MainMenu>& t);

  void Play();
  void SelectMode(int i);
  void BackFromModeSelection();
  void OpenBikesPanel();
  void OpenStore();
  void OpenSettings();
  void CloseSettings();
  void RateUs();
  void MoreGame();
  void OpenPrivacyPolicy();
  void Quit();
  void QuitNo();
  void QuitYes();
  void AcceptPolicy();
  void DeclinePolicy();
  void OnClaimPrizeDailyRewards(int day);

  // The balances as the profile has them now.
  void RefreshBalances();

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Ref<platform::DailyRewards> subscribedTo_;
  platform::UiEventT<int>::ListenerId claimListener_ = 0;
};

}  // namespace game
