// The game's side of the daily-reward panel: the day just claimed, and the video that doubles the
// reward of a currency day.
#pragma once

#include "menus/menu_ui.h"
#include "platform/packages/daily_rewards/daily_rewards.h"

class DailyRewardPanel final : public platform::DailyRewards {
 public:
  int tempDay = 0;
  menu_ui::ObjectRef doubleRewardButton;
  // Where the double reward's message is shown.
  menu_ui::TextRef rewardText;

  static void Describe(platform::TypeInfo<DailyRewardPanel>& t);

  void WatchVideo();
  void RewardUser();

 protected:
  void OnClaimed(int day) override;
  // The privacy panel comes first: on a first run the reward of the day opens once the player has
  // accepted the policy, not under (or over) it.
  void OnStart() override;

 private:
  platform::Routine ShowOnceConsentIsGiven();
};
