/*
 * Holds the daily reward back until consent is given, and pays a second helping of a currency
 * day's reward for a watched video. OnClaimed records the day in tempDay and offers the double
 * button, WatchVideo stores a flag and asks for the ad, and RewardUser pays by tempDay and hides
 * the button again, so a claim has to come before it. With no rewarded ad to show, WatchVideo
 * hands over to the not-watched path.
 */
#include "menus/daily_reward_panel.h"

#include "ads/data_vorn.h"
#include "menus/game_texts.h"

#include "ads/rewarded_ads_controller.h"
#include "analytics/consent.h"
#include "analytics/report.h"
#include "core/database_manager.h"
#include "core/money.h"
#include "menus/main_menu.h"
#include "platform/services/prefs_store.h"
#include "platform/services/services.h"

using menu_ui::Show;

void DailyRewardPanel::Describe(platform::TypeInfo<DailyRewardPanel>& t) {
  t.base<platform::DailyRewards>()
      .field("tempDay", &DailyRewardPanel::tempDay)
      .field("doubleRewardButton", &DailyRewardPanel::doubleRewardButton)
      .field("rewardText", &DailyRewardPanel::rewardText);
  t.method("WatchVideo", &DailyRewardPanel::WatchVideo).method("RewardUser", &DailyRewardPanel::RewardUser);
}

void DailyRewardPanel::OnStart() {
  if (consent::Given()) {
    DailyRewards::OnStart();
    return;
  }
  // The base start runs with the flag off, then the field gets its value back, so that opening the
  // panel is left to the routine below.
  const bool show = showOnStart;
  showOnStart = false;
  DailyRewards::OnStart();
  showOnStart = show;
  if (show) StartRoutine(ShowOnceConsentIsGiven());
}

platform::Routine DailyRewardPanel::ShowOnceConsentIsGiven() {
  platform::WaitUntil consent = consent::UntilGiven();
  co_await consent;
  // Asked after the wait, since the answer may have changed by the time consent arrives.
  if (CanClaim()) ShowPanel();
}

void DailyRewardPanel::OnClaimed(int day) {
  tempDay = day;
  // Only the currency days can be doubled.
  Show(doubleRewardButton, day == 1 || day == 3 || day == 4 || day == 5);
}

void DailyRewardPanel::WatchVideo() {
  RewardedAdsController* ads = RewardedAdsController::Instance.get().get();
  analytics::Report("rewarded_video_ads", {{"ad_type", std::string("rewarded_ad")},
                                           {"placement", std::string("daily_reward")},
                                           {"reward", std::string("double_daily_reward")},
                                           {"status", ads && ads->IsRewardedAdAvailable()}});
  platform::Prefs().SetInt("IsDailyReward", 1);
  if (!ads || !ads->TryShowRewardedAd()) Data_Vorn::RewardedAdNotWatched();
}

void DailyRewardPanel::RewardUser() {
  platform::Log::Info("Daily double reward for day {}", tempDay);
  DatabaseManager* profile = DatabaseManager::instance.get().get();
  MainMenu* menu = platform::Engine::Get().FindObjectOfType<MainMenu>(true);
  // n is what the profile gains and total what the message names: day 1 adds 5000 coins and
  // announces 10000, the doubled reward.
  auto coins = [&](int n, int total) {
    profile->AddCoins(n);
    if (menu) menu_ui::SetText(menu->coinsText, FormatMoney(profile->GetCoins()));
    menu_ui::SetText(rewardText, Localize(game_text::DailyCoins, {{"amount", std::to_string(total)}}));
  };
  auto cash = [&](int n, int total) {
    profile->AddCash(n);
    if (menu) menu_ui::SetText(menu->cashText, FormatMoney(profile->GetCash()));
    menu_ui::SetText(rewardText, Localize(game_text::DailyCash, {{"amount", std::to_string(total)}}));
  };
  if (profile) {
    // The same days as in OnClaimed; one added here needs its button there too.
    switch (tempDay) {
      case 1: coins(5000, 10000); break;
      case 3: cash(10000, 20000); break;
      case 4: coins(20000, 40000); break;
      case 5: cash(50000, 100000); break;
      default: break;
    }
  }
  Show(doubleRewardButton, false);
}
