// The countdown and the outcome of a level: reward, unlocks, statistics, achievements, the rating
// prompt and the result panels with their tallies.
#include <algorithm>

#include "menus/game_texts.h"

#include "analytics/report.h"
#include "core/database_manager.h"
#include "core/money.h"
#include "core/saturating.h"
#include "core/sound_manager.h"
#include "level/game_manager.h"
#include "level/show.h"
#include "platform/media/audio_source.h"
#include "platform/services/prefs_store.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"

namespace game {

using platform::Engine;
using platform::Log;

using level_view::Show;

namespace {
// Marks an achievement claimable unless it has been claimed already.
void OfferAchievement(int n) {
  auto& prefs = platform::Prefs();
  if (prefs.GetInt("Achievement" + std::to_string(n) + "Claimed") == 0)
    prefs.SetInt("Achievement" + std::to_string(n) + "Available", 1);
}
// The fail panel's title is the text of the first child of its first child.
platform::Text* FailTitle(const platform::Ref<platform::SceneObject>& panel) {
  if (!panel || panel->transform().childCount() == 0) return nullptr;
  platform::Transform* box = panel->transform().GetChild(0);
  if (box->childCount() == 0) return nullptr;
  return box->GetChild(0)->gameObject().GetComponent<platform::Text>();
}
}  // namespace

platform::Routine GameManager::TimerCoroutine() {
  // The starting value is shown now and again after the first wait, so 60 stays up for two seconds
  // before 59 appears.
  ShowTime();
  co_await platform::Seconds{1};
  for (;;) {
    // Tested before ShowTime, so the loss comes while the text still shows the last second. If the
    // level already has an outcome, the countdown just ends.
    if (timeLeft < 1) {
      if (!isGameOver) MissionFail(1);
      co_return;
    }
    ShowTime();
    co_await platform::Seconds{1};
    --timeLeft;
  }
}

void GameManager::MissionComplete() {
  // 1
  if (isGameOver) return;
  isGameOver = true;
  levelWon_ = true;
  DatabaseManager& db = *DatabaseManager::instance.get();
  SoundManager* sound = SoundManager::instance.get().get();
  auto& prefs = platform::Prefs();
  // 2-4
  CalculateGameTime();
  if (sound) sound->PlayOneShotClip(sound->levelCompleteClip);
  int reward = JobReward();
  db.AddCoins(reward);
  db.AddCash(reward);
  if (timerCoroutine.running()) StopRoutine(timerCoroutine);
  int unlocked = db.GetLevelsUnlocked();
  if (unlocked < kHighestUnlockableLevel && currentLevel >= unlocked) {
    ++unlocked;
    db.SetLevelsUnlocked(unlocked);
    analytics::Report("content_unlock", {{"levelsUnlocked", unlocked}});
  }
  // 6-7
  prefs.SetInt("XPPoints", SaturatingAdd(prefs.GetInt("XPPoints"), 100));
  if (unlocked == 14 && prefs.GetInt("Achievement6Claimed") == 0)
    prefs.SetInt("Achievement6Available", 1);
  else if (unlocked == 4 && prefs.GetInt("Achievement4Claimed") == 0)
    prefs.SetInt("Achievement4Available", 1);
  // 8: the rating prompt comes with every fourth counted win until the player rates. It waits for
  // the result panel: over a level still on screen it would take a tap meant for the road.
  if (prefs.GetInt("IsRated") == 0) {
    int count = prefs.GetInt("RateUsCount");
    ratingDue_ = count % 4 == 3;
    prefs.SetInt("RateUsCount", SaturatingAdd(count, 1));
  }
  StartRoutine(MissionCompleteCoroutine());
  // 9
  analytics::Report("level_finish", {{"level_no", currentLevel}, {"time_left", timeLeft}});
}

platform::Routine GameManager::MissionCompleteCoroutine() {
  SoundManager* sound = SoundManager::instance.get().get();
  platform::AudioSource* music = sound ? sound->bgAudioSource.get() : nullptr;
  DatabaseManager& db = *DatabaseManager::instance.get();
  resultsStarted_ = true;
  // 1-2
  if (music) music->volume *= 0.5f;
  co_await platform::Seconds{1};
  co_await platform::Seconds{1};
  Show(gameplayPanel, false);
  // The panel opens on its four lines at 00 in the player's language; the tallies count up from there.
  if (coinsEarnedTextGameComplete)
    coinsEarnedTextGameComplete->text = Localize(game_text::CoinsReward, {{"amount", "00"}});
  if (cashEarnedTextGameComplete)
    cashEarnedTextGameComplete->text = Localize(game_text::CashReward, {{"amount", "00"}});
  if (totalCoinsTextGameComplete)
    totalCoinsTextGameComplete->text = Localize(game_text::TotalCoins, {{"amount", "00"}});
  if (totalCashTextGameComplete) totalCashTextGameComplete->text = Localize(game_text::TotalCash, {{"amount", "00"}});
  Show(missionCompletePanel, true);
  if (vehicleTransform) vehicleTransform->gameObject().SetActive(false);
  if (ratingDue_) {
    ratingDue_ = false;
    Show(rateUsPanel, true);
  }
  co_await platform::Seconds{1};
  // 3
  music = sound ? sound->bgAudioSource.get() : nullptr;
  if (music) music->volume *= 2;
  coinsEarned = SaturatingSub(db.GetCoins(), startCoins);
  // 4
  int reward = JobReward();
  platform::Routine coinsReward = Tally(coinsEarnedTextGameComplete, game_text::CoinsReward, reward, reward / 50);
  co_await coinsReward;
  platform::Routine cashReward =
      Tally(cashEarnedTextGameComplete, game_text::CashReward, reward, selectedJob == 1 ? 100 : 60);
  co_await cashReward;
  // The totals are taken when their tally starts.
  int coins = db.GetCoins();
  platform::Routine totalCoins = Tally(totalCoinsTextGameComplete, game_text::TotalCoins, coins, coins / 50);
  co_await totalCoins;
  int cash = db.GetCash();
  platform::Routine totalCash = Tally(totalCashTextGameComplete, game_text::TotalCash, cash, cash / 50);
  co_await totalCash;
}

platform::Routine GameManager::Tally(TextRef text, GameText label, int target, int increment) {
  SoundManager* sound = SoundManager::instance.get().get();
  if (sound) sound->PlayOneShotClip(sound->coinsCounting);
  for (int k = 1; k <= 50; ++k) {
    if (text) text->text = Localize(label, {{"amount", std::to_string(k * increment)}});
    platform::Seconds step{0.01};
    co_await step;
  }
  if (text) text->text = Localize(label, {{"amount", FormatMoney(target)}});
  sound = SoundManager::instance.get().get();
  if (sound) sound->StopOneShotClip();
}

void GameManager::CalculateGameTime() {
  // Only the time not counted by an earlier call: an outcome followed by leaving the scene would
  // otherwise count the level twice.
  int now = int(Engine::Get().time());
  int from = std::max(startTime, gameTimeCountedUntil_);
  gameTimeCountedUntil_ = now;
  auto& prefs = platform::Prefs();
  int t = SaturatingAdd(prefs.GetInt("GameTime"), std::max(0LL, static_cast<long long>(now) - from));
  prefs.SetInt("GameTime", t);
  if (t >= 600) OfferAchievement(1);
  if (t >= 1200) OfferAchievement(3);
}

void GameManager::MissionFail(int reason) {
  // 1-2
  if (isGameOver) return;
  CalculateGameTime();
  DatabaseManager& db = *DatabaseManager::instance.get();
  auto& prefs = platform::Prefs();
  // 3-4
  if (coinsTextGameover)
    coinsTextGameover->text = Localize(game_text::FailCoins, {{"amount", FormatMoney(db.GetCoins())}});
  if (cashTextGameover) cashTextGameover->text = Localize(game_text::FailCash, {{"amount", FormatMoney(db.GetCash())}});
  isGameOver = true;
  levelLost_ = true;
  Show(gameplayPanel, false);
  Show(notEnoughCoinsPanel, false);
  if (timerCoroutine.running()) StopRoutine(timerCoroutine);
  // 5-6
  if (reason == 1) SetLocalizedText(FailTitle(missionFailPanel), game_text::TimesUp);
  failRoutine_ = StartRoutine(MissionFailCoroutine());
  // 7
  coinsEarned = SaturatingSub(db.GetCoins(), startCoins);
  if (prefs.GetInt("Achievement5Claimed") == 0) {
    // A continued level that is lost again adds only what it earned since the first loss.
    int e = SaturatingAdd(prefs.GetInt("GameEarnings"), static_cast<long long>(coinsEarned) - earningsCounted_);
    earningsCounted_ = coinsEarned;
    prefs.SetInt("GameEarnings", e);
    if (e >= 50000) prefs.SetInt("Achievement5Available", 1);
  }
  // 8
  bool career = currentMode == 1;
  std::string why = !career ? "free_mode_time_up" : reason == 0 ? "crash" : "time_up";
  analytics::Report("level_fail", {{"levelNo", career ? currentLevel : -1}, {"reason", why}});
}

platform::Routine GameManager::MissionFailCoroutine() {
  // 1
  co_await platform::Seconds{1};
  if (SoundManager* sound = SoundManager::instance.get().get()) sound->PlayOneShotClip(sound->coinsCounting);
  Show(missionFailPanel, true);
  if (vehicleTransform) vehicleTransform->gameObject().SetActive(false);
  co_await platform::Seconds{1};
  // 2: one continue per level.
  if (isRevived) {
    if (continueFillImage) continueFillImage->SetFillAmount(0);
    if (continueButtonFail) continueButtonFail->interactable = false;
    if (continueTextFail) continueTextFail->text = "0";
    co_return;
  }
  // 3-4: the offer runs for five seconds, one step per frame.
  float remaining = 5;
  for (;;) {
    if (remaining <= 0) {
      if (continueButtonFail) continueButtonFail->interactable = false;
      if (continueTextFail) continueTextFail->text = "0";
      co_return;
    }
    remaining -= float(Engine::Get().deltaTime());
    // With 2.5 s left the image is half filled and the text reads int(2.5) + 1 = 3. The count thus
    // runs from 5 to 1, and 0 appears only when the button is turned off.
    if (continueFillImage) continueFillImage->SetFillAmount(remaining / 5);
    if (continueTextFail) continueTextFail->text = std::to_string(int(remaining) + 1);
    co_await platform::NextFrame{};
  }
}

void GameManager::OnDestroy() {
  // The scene is left: its time counts towards the total (only what no outcome counted yet).
  if (platform::HasServices()) CalculateGameTime();
  ClearWashOverlays();
}

}  // namespace game
