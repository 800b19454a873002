// The store: coins, cash and energy for rewarded videos, one energy point for coins, and the
// energy bars with the refill countdown.
#pragma once

#include <string>

#include "menus/menu_ui.h"

namespace game {

class Store final : public platform::Component {
 public:
  static inline platform::ProcessStatic<platform::Ref<Store>> instance;
  menu_ui::ObjectRef coinsPanel, cashPanel, energyPanel;
  // Child 0 of each is its "selected" marker.
  menu_ui::ImageRef coinsButtonImage, cashButtonImage, energyButtonImage;
  menu_ui::ObjectRef currentPanel;
  menu_ui::ImageRef currentButtonImage;
  menu_ui::TextRef coinsText, cashText;
  menu_ui::TextRef reward1Text;
  // Ten segment images as children 0 to 9.
  platform::Ref<platform::Transform> energyBar, energyBarPopup;
  menu_ui::TextRef energyText, energyTextPopup;
  menu_ui::SpriteRef energyBarUp, energyBarDown;
  menu_ui::ObjectRef energyAnim1, energyAnim1Popup;
  menu_ui::ObjectRef energyAnim4, energyAnim4Popup;
  int lastSavedEnergyPoints = 0;
  int currentReward = 0;  // 1 coins, 2 cash, 3 energy
  std::string nextRefillText = "Next Refill In  ";
  std::string colonText = ":";

  static constexpr int kVideoCoins = 1000;
  static constexpr int kVideoCash = 1000;
  static constexpr int kVideoEnergy = 4;
  static constexpr int kEnergyPrice = 100;

  static void Describe(platform::TypeInfo<Store>& t);

  void OpenCoinsPanel();
  void OpenCashPanel();
  void OpenEnergyPanel();
  void RewardCoinPack1();
  void RewardCashPack1();
  void EnergyWithVideo();
  void EnergyWithCoins();
  void Back();
  void RewardUser();
  void DisableEnergyAnim1();
  void DisableEnergyAnim4();

  void ActivePanel(const menu_ui::ObjectRef& obj, const menu_ui::ImageRef& img);
  // "Next Refill In  1:01" for 61 seconds.
  std::string Countdown(int seconds) const;

 protected:
  void OnStart() override;
  void Update() override;

 private:
  void LightSegments(int count);
  void RequestVideo(int reward, const char* rewardName);
  void RefreshCoins();
  void RefreshCash();
};

}  // namespace game
