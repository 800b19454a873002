// The driving HUD: the gameplay panel with its coins, cash, hits, timer and caption, the driving
// controls, and the energy bar with its refill countdown.
#include "core/energy_refill.h"
#include "core/money.h"
#include "core/static_objects.h"
#include "level/game_manager.h"
#include "level/show.h"
#include "menus/game_texts.h"

namespace game {

using level_view::Show;

namespace {
// "m : ss" with the separator given.
std::string MinutesAndSeconds(int seconds, const std::string& colon) {
  return std::to_string(seconds / 60) + colon + (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60);
}
}  // namespace

void GameManager::ShowDrivingHud(bool on) {
  Show(rccControlPanel, on);
  Show(gameplayPanel, on);
}

void GameManager::SetCaption(const GameText& text) {
  if (currentTaskText) currentTaskText->text = Localize(text);
}

void GameManager::SetCaptionKey(const std::string& key) {
  if (currentTaskText) currentTaskText->text = LocalizeKey(key);
}

void GameManager::ShowTime() {
  if (timerText) timerText->text = MinutesAndSeconds(timeLeft, colonText);
}

void GameManager::ShowCoins(int coins) {
  if (coinsTextGameplay) coinsTextGameplay->text = FormatMoney(coins);
}

void GameManager::ShowHits() {
  if (hitText) hitText->text = std::to_string(hitCounter) + " / 2";
}

void GameManager::LightEnergySegments(int count) {
  if (!energyBar) return;
  for (int i = 0; i < count && size_t(i) < energyBar->childCount(); ++i)
    if (auto* img = energyBar->GetChild(size_t(i))->gameObject().GetComponent<platform::Image>())
      img->sprite = energyBarUp;
}

void GameManager::EnergyDisplay() {
  EnergyRefill* energy = EnergyRefill::instance.get().get();
  if (!energy) return;
  int e = energy->energyPoints;
  if (e > 9) return;
  // Only lights: segments above the points keep the unlit look the scene gives them.
  if (e != lastSavedEnergyPoints) {
    lastSavedEnergyPoints = e;
    LightEnergySegments(e);
  }
  if (energyText)
    energyText->text = Localize(game_text::NextRefillIn,
                                {{"time", MinutesAndSeconds(energy->secondsForNextRefill, StaticObjects::colonText)}});
}

}  // namespace game
