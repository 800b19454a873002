// Pause, leaving the level, energy, the bonuses paid for rewarded videos, stickers and the rating
// prompt.
#include <algorithm>

#include "menus/game_texts.h"

#include "ads/rewarded_ads_controller.h"
#include "analytics/report.h"
#include "core/database_manager.h"
#include "core/energy_refill.h"
#include "core/money.h"
#include "core/sound_manager.h"
#include "core/static_objects.h"
#include "level/game_manager.h"
#include "level/show.h"
#include "menus/main_menu.h"
#include "platform/packages/driving/follow_camera.h"
#include "platform/packages/painting/sticker_button.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/device.h"
#include "platform/services/prefs_store.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"

namespace game {

using platform::Engine;
using platform::Log;

using level_view::Show;

namespace {
void PlayClick() {
  if (SoundManager* sound = SoundManager::instance.get().get()) sound->PlayOneShotClip(sound->buttonClickClip);
}
EnergyRefill* Energy() { return EnergyRefill::instance.get().get(); }
// Reads as 0 when there is no EnergyRefill, so Restart and Next then open the energy panel instead
// of going on.
int EnergyPoints() { return Energy() ? Energy()->energyPoints : 0; }
}  // namespace

// ---- pause ----

void GameManager::Pause() {
  // Scaled time stops here, so routines waiting on platform::Seconds stand still until Resume sets
  // the scale back to 1.
  Engine::Get().SetTimeScale(0);
  isPaused = true;
  Show(pausePanel, true);
  Show(gameplayPanel, false);
  // The velocity is read while the vehicle is still active; Resume activates the vehicle first and
  // then writes this value back, so it drives on at the speed it had.
  if (auto* body = VehicleBody()) velocity = body->velocity();
  if (vehicleTransform) vehicleTransform->gameObject().SetActive(false);
  PlayClick();
}

void GameManager::Resume() {
  Engine::Get().SetTimeScale(1);
  isPaused = false;
  Show(pausePanel, false);
  Show(gameplayPanel, true);
  PlayClick();
  if (vehicleTransform) vehicleTransform->gameObject().SetActive(true);
  if (auto* body = VehicleBody()) body->SetVelocity(velocity);
}

// ---- leaving ----

platform::Routine GameManager::ShowAdAndLoadScene(std::string sceneName) {
  // The loading panel shows at once, the ad caller after one second and the new scene loads after
  // two. The name is taken by value because the routine still needs it after its waits, when the
  // caller's string may be gone.
  Show(loadingPanel, true);
  co_await platform::Seconds{1};
  Show(adsCallerEnd, true);
  co_await platform::Seconds{1};
  Engine::Get().LoadScene(sceneName);
}

// The waits of ShowAdAndLoadScene run on scaled time, which stands still while paused: the
// paused paths load at once.
void GameManager::Home() {
  if (!isPaused) {
    StartRoutine(ShowAdAndLoadScene("home"));
    return;
  }
  Engine::Get().LoadScene("home");
  PlayClick();
}

void GameManager::Restart() {
  // Energy is only tested here, not spent, and the test comes before the paused and unpaused paths
  // part.
  if (EnergyPoints() <= 0) {
    OpenEnergyBarPanel();
    return;
  }
  std::string scene = Engine::Get().activeScene();
  if (isPaused) {
    Engine::Get().LoadScene(scene);
    PlayClick();
    return;
  }
  analytics::Report("level_restart", {{"level_no", currentLevel}});
  StartRoutine(ShowAdAndLoadScene(scene));
}

void GameManager::Next() {
  if (EnergyPoints() <= 0) {
    OpenEnergyBarPanel();
    return;
  }
  // The index stops at the last level: with 20 prefabs, 18 becomes 19 and 19 stays. The cast to
  // int comes before the subtraction, so an empty list gives -1 rather than a huge unsigned
  // number.
  if (currentLevel < int(levelsPrefabs.size()) - 1) {
    ++currentLevel;
    DatabaseManager::instance.get()->SetCurrentLevel(currentLevel);
  }
  // The menu opens on the level list.
  MainMenu::isLevel = true;
  StartRoutine(ShowAdAndLoadScene("home"));
}

// ---- energy ----

void GameManager::OpenEnergyBarPanel() {
  // One panel at a time: the result panel (and its own home button) steps aside until the
  // energy panel is closed again.
  for (const ObjectRef& result : {missionCompletePanel, missionFailPanel})
    if (result && result->activeSelf() && energyBarPanel && result.get() != energyBarPanel.get()) {
      // Remembered for CloseEnergyBarPanel. Opening the energy panel a second time finds the
      // result panel already hidden, so the earlier note is kept.
      panelUnderEnergy_ = result;
      Show(result, false);
    }
  Show(energyBarPanel, true);
}

void GameManager::CloseEnergyBarPanel() {
  Show(energyBarPanel, false);
  // Shown again only if a result panel was put aside; the note is then cleared so that a later
  // close does not bring up an old result.
  if (panelUnderEnergy_) Show(panelUnderEnergy_, true);
  panelUnderEnergy_ = nullptr;
}

void GameManager::EnergyWithVideo() {
  if (!RewardedAvailable()) {
    platform::DeviceFacts().Toast(Localize(game_text::ToastNoVideo));
    return;
  }
  // Set before the video is asked for, because RewardUser chooses what to grant by this number
  // alone.
  currentReward = 5;
  WatchRewardedAd();
  ReportRewardedVideo("gameplay", "energy");
}

void GameManager::EnergyWithCoins() {
  DatabaseManager& db = *DatabaseManager::instance.get();
  EnergyRefill* energy = Energy();
  int points = EnergyPoints();
  // 1: a short balance is reported before a full bar.
  if (db.GetCoins() < 100 || points > 9) {
    // With 80 coins and 10 points both conditions hold, and the player is told about the coins.
    platform::DeviceFacts().Toast(
        Localize(db.GetCoins() < 100 ? game_text::NotEnoughCoins : game_text::ToastEnergyAlreadyFull));
    return;
  }
  // 2
  db.SubtractCoins(100);
  // Both result panels print the balance, and either may be waiting under the energy panel, so
  // both lines are refreshed after the payment.
  if (coinsTextGameover)
    coinsTextGameover->text = Localize(game_text::FailCoins, {{"amount", FormatMoney(db.GetCoins())}});
  if (totalCoinsTextGameComplete)
    totalCoinsTextGameComplete->text = Localize(game_text::TotalCoins, {{"amount", FormatMoney(db.GetCoins())}});
  // 3
  if (energy) energy->AddEnergyPoint(1);
  Show(energyAnim1, true);
  // A second purchase within the second drops the pending hide, so the animation gets its full
  // second again.
  CancelInvoke("DisableEnergyAnim1");
  Invoke("DisableEnergyAnim1", 1);
  // 4
  if (EnergyPoints() == 10) {
    // EnergyDisplay returns early above 9 points, so the tenth segment (index 9) and the full-bar
    // text have to be set here.
    if (energyBar && energyBar->childCount() > 9)
      if (auto* img = energyBar->GetChild(9)->gameObject().GetComponent<platform::Image>()) img->sprite = energyBarUp;
    SetLocalizedText(energyText.get(), game_text::EnergyFull);
  }
}

void GameManager::DisableEnergyAnim1() { Show(energyAnim1, false); }
void GameManager::DisableEnergyAnim4() { Show(energyAnim4, false); }

// ---- rewarded bonuses ----

bool GameManager::RewardedAvailable() const {
  RewardedAdsController* ads = RewardedAdsController::Instance.get().get();
  return ads && ads->IsRewardedAdAvailable();
}

void GameManager::ReportRewardedVideo(const char* placement, const char* reward) {
  // The status is the availability at the moment of the report, not whether the video was watched
  // to its end.
  analytics::Report("rewarded_video_ads", {{"ad_type", std::string("rewarded_ad")},
                                           {"placement", std::string(placement)},
                                           {"reward", std::string(reward)},
                                           {"status", RewardedAvailable()}});
}

void GameManager::AddTime() {
  ReportRewardedVideo("level_fail", "add_time");
  currentReward = 1;
  WatchRewardedAd();
}

void GameManager::DoubleReward() {
  ReportRewardedVideo("level_complete", "double_reward");
  currentReward = 2;
  WatchRewardedAd();
}

void GameManager::FreeStickers() {
  ReportRewardedVideo("gameplay", "free_stickers");
  // The sticker to unlock is the one OpenStickerPanel stored in currentSticker.
  currentReward = 3;
  WatchRewardedAd();
}

void GameManager::RewardCoinPack() {
  ReportRewardedVideo("gameplay", "coins");
  currentReward = 4;
  WatchRewardedAd();
}

void GameManager::OpenStickerPanel(int i) {
  currentSticker = i;
  Show(freeStickerPanel, true);
}

void GameManager::CloseStickerPanel() { Show(freeStickerPanel, false); }

void GameManager::WatchRewardedAd() {
  if (RewardedAdsController* ads = RewardedAdsController::Instance.get().get())
    ads->ShowRewardedAd();
  else
    Log::Error("GameManager: no RewardedAdsController to show a rewarded video");
}

void GameManager::RewardUser() {
  DatabaseManager& db = *DatabaseManager::instance.get();
  // The number was left by the method that asked for the video: 1 time, 2 double reward, 3
  // sticker, 4 coins, 5 energy. Other values grant nothing.
  switch (currentReward) {
    case 1: {  // continue the lost level, once
      // A late or second grant must not revive a won level or start a second countdown.
      if (!isGameOver || isRevived || !levelLost_) break;
      if (timerCoroutine.running()) StopRoutine(timerCoroutine);
      // A continue granted before the fail panel came up must not see it come up afterwards.
      if (failRoutine_.running()) StopRoutine(failRoutine_);
      levelLost_ = false;
      isGameOver = false;
      // Blocks a second continue: the check above refuses it, and MissionFailCoroutine disables
      // the button at the next loss.
      isRevived = true;
      Show(gameplayPanel, true);
      Show(missionFailPanel, false);
      SetFollowCameraEnabled(true);
      // Raises the time to at least a minute: 0 becomes 60, while a level lost with 75 seconds
      // left keeps its 75.
      if (timeLeft < 60) timeLeft = 60;
      hitCounter = 2;
      ShowHits();
      // MissionFailCoroutine may have hidden the vehicle along with showing the fail panel.
      if (vehicleTransform) vehicleTransform->gameObject().SetActive(true);
      // The old countdown ended with the loss, so a new one is started, after isGameOver is
      // cleared and timeLeft is topped up.
      timerCoroutine = StartRoutine(TimerCoroutine());
      break;
    }
    case 2: {  // the level reward once more
      // Paid once, and only for a won level: the button goes non-interactable with the first grant.
      platform::Button* button = doubleRewardButton ? doubleRewardButton->GetComponent<platform::Button>() : nullptr;
      // Without the button there is nothing to record that the bonus was paid, so nothing is paid
      // either.
      if (!levelWon_ || !button || !button->interactable) break;
      int x = selectedJob != 0 ? 5000 : 3000;
      db.AddCoins(x);
      db.AddCash(x);
      // The earned lines show twice the bonus, 6000 for an x of 3000, while the totals below are
      // read back from the database after the payment.
      if (coinsEarnedTextGameComplete)
        coinsEarnedTextGameComplete->text = Localize(game_text::CoinsReward, {{"amount", FormatMoney(2 * x)}});
      if (cashEarnedTextGameComplete)
        cashEarnedTextGameComplete->text = Localize(game_text::CashReward, {{"amount", FormatMoney(2 * x)}});
      if (totalCoinsTextGameComplete)
        totalCoinsTextGameComplete->text = Localize(game_text::TotalCoins, {{"amount", FormatMoney(db.GetCoins())}});
      if (totalCashTextGameComplete)
        totalCashTextGameComplete->text = Localize(game_text::TotalCash, {{"amount", FormatMoney(db.GetCash())}});
      button->interactable = false;
      break;
    }
    case 3: {  // unlock the offered sticker
      // The negative test comes first, since the cast to size_t would turn -1 into a huge index.
      if (currentSticker < 0 || size_t(currentSticker) >= p3DButtons.size() || !p3DButtons[size_t(currentSticker)]) {
        Log::Error("GameManager: no sticker button {} to unlock", currentSticker);
        break;
      }
      platform::StickerButton& sticker = *p3DButtons[size_t(currentSticker)];
      sticker.SetEnabled(true);
      if (sticker.transform().childCount() > 0) sticker.transform().GetChild(0)->gameObject().SetActive(false);
      // Without its button the sticker no longer opens the offer.
      if (auto* button = sticker.gameObject().GetComponent<platform::Button>()) Engine::Get().Destroy(button);
      Show(freeStickerPanel, false);
      break;
    }
    case 4:  // coin pack
      db.AddCoins(1000);
      ShowCoins(db.GetCoins());
      break;
    case 5: {  // energy
      EnergyRefill* energy = Energy();
      if (!energy) break;
      energy->AddEnergyPoint(4);
      // Keeps the points within 0 to 10 after the addition: a sum of 12 ends as 10.
      energy->energyPoints = std::clamp(energy->energyPoints, 0, 10);
      int e = energy->energyPoints;
      // At 10 points EnergyDisplay no longer touches the bar, so the segments are lit here; the
      // countdown text is cleared below for the same reason.
      LightEnergySegments(e);
      if (e == 10 && energyText) energyText->text.clear();
      Show(energyAnim4, true);
      Invoke("DisableEnergyAnim4", 1.5);
      break;
    }
    default: break;
  }
}

// ---- rating ----

void GameManager::RateStars(int i) {
  rateStars = i;
  if (rateNowButton) rateNowButton->interactable = true;
  // With i at 3 the stars 0 to 2 turn yellow and 3 and 4 gray, so a lower second choice also takes
  // stars back.
  for (int j = 0; j < 5 && size_t(j) < starsImage.size(); ++j)
    if (starsImage[size_t(j)]) starsImage[size_t(j)]->sprite = j < i ? yellowStar : grayStar;
}

void GameManager::RateNow() {
  // Only four or five stars open the store page; a lower rating is just reported.
  if (rateStars > 3) platform::DeviceFacts().OpenURL("market://details?id=" + platform::DeviceFacts().packageId());
  Show(rateUsPanel, false);
  // Asked once: whatever the stars, the prompt never comes again.
  platform::Prefs().SetInt("IsRated", 1);
  // MissionComplete normally has the results running already, and the routine sets this flag
  // itself as it starts. A second run would halve the music volume again and repeat the tallies.
  if (!resultsStarted_) StartRoutine(MissionCompleteCoroutine());
  analytics::Report("rate_us", {{"action", true}, {"rate_result", rateStars}});
}

// IsRated stays unset, so MissionComplete goes on counting wins and the prompt returns after four
// more: at stored counts of 3, 7, 11 and so on.
void GameManager::RateLater() {
  Show(rateUsPanel, false);
  if (!resultsStarted_) StartRoutine(MissionCompleteCoroutine());
  analytics::Report("rate_us", {{"action", false}, {"rate_result", 0}});
}

}  // namespace game
