/*
 * Sets up the home scene on creation: it fills in missing preferences, applies quality and volume,
 * shows the balances, then opens either the main panel or the level list. From there the button
 * handlers switch panels by hiding one and showing another, and the chosen mode goes to the shared
 * DatabaseManager profile. Daily-reward claims arrive through a listener held between OnEnable and
 * OnDisable and are credited to the same profile. Where no profile exists, the work that needs it
 * is skipped.
 */
#include "menus/main_menu.h"

#include "ads/admob_vorn.h"
#include "analytics/consent.h"
#include "core/database_manager.h"
#include "core/money.h"
#include "platform/media/audio_mixer.h"
#include "platform/services/device.h"
#include "platform/services/prefs_store.h"
#include "platform/services/services.h"

namespace game {

using menu_ui::PlayClick;
using menu_ui::Show;
using platform::Prefs;

void MainMenu::Describe(platform::TypeInfo<MainMenu>& t) {
  t.field("policyPanel", &MainMenu::policyPanel)
      .field("mainPanel", &MainMenu::mainPanel)
      .field("modePanel", &MainMenu::modePanel)
      .field("vehicleSelectionPanel", &MainMenu::vehicleSelectionPanel)
      .field("levelSelectionPanel", &MainMenu::levelSelectionPanel)
      .field("storePanel", &MainMenu::storePanel)
      .field("settingsPanel", &MainMenu::settingsPanel)
      .field("quitPanel", &MainMenu::quitPanel)
      .field("coinsText", &MainMenu::coinsText)
      .field("cashText", &MainMenu::cashText)
      .field("xpText", &MainMenu::xpText)
      .field("dailyRewards", &MainMenu::dailyRewards);
  t.method("Play", &MainMenu::Play)
      .method("SelectMode", &MainMenu::SelectMode)
      .method("BackFromModeSelection", &MainMenu::BackFromModeSelection)
      .method("OpenBikesPanel", &MainMenu::OpenBikesPanel)
      .method("OpenStore", &MainMenu::OpenStore)
      .method("OpenSettings", &MainMenu::OpenSettings)
      .method("CloseSettings", &MainMenu::CloseSettings)
      .method("RateUs", &MainMenu::RateUs)
      .method("MoreGame", &MainMenu::MoreGame)
      .method("OpenPrivacyPolicy", &MainMenu::OpenPrivacyPolicy)
      .method("Quit", &MainMenu::Quit)
      .method("QuitNo", &MainMenu::QuitNo)
      .method("QuitYes", &MainMenu::QuitYes)
      .method("AcceptPolicy", &MainMenu::AcceptPolicy)
      .method("DeclinePolicy", &MainMenu::DeclinePolicy)
      .method("OnClaimPrizeDailyRewards", &MainMenu::OnClaimPrizeDailyRewards);
}

void MainMenu::OnCreate() {
  // A level may have left the game paused.
  platform::DeviceFacts().SetTargetFrameRate(60);
  platform::Engine::Get().SetTargetFrameRate(60);
  platform::Time::SetTimeScale(1.0);

  auto& prefs = Prefs();
  // Only an accepted policy counts as consent (ads and analytics wait for it), so anything else
  // stored asks again rather than leaving the game without either for good.
  Show(policyPanel, prefs.GetInt("PrivacyPolicy") != 1);

  // Defaults are written only when the key is missing, so a player's earlier choice survives.
  // Without a stored Sound, the settings panel would fall back to 0 and show the sound as off.
  if (!prefs.Has("Controls")) prefs.SetInt("Controls", 0);
  if (!prefs.Has("Sound")) prefs.SetInt("Sound", 1);
  if (!prefs.Has("QualityLevel")) prefs.SetInt("QualityLevel", 2);

  // High first, then the player's stored choice at once: the settings panel applies it again when
  // it starts, but a player who never opens it must not play a whole session at high quality.
  platform::DeviceFacts().SetQualityLevel(3);
  // Only 1 to 3 are applied; another stored value, such as 0 or 7, leaves the level 3 set above.
  // On a first start the default 2 just stored takes over.
  if (const int stored = prefs.GetInt("QualityLevel", 2); stored >= 1 && stored <= 3)
    platform::DeviceFacts().SetQualityLevel(stored);

  RefreshBalances();
  // The stored switch is used directly as the volume: 0 is silent and 1 is full.
  platform::AudioMixer::SetMasterVolume(float(prefs.GetInt("Sound", 1)));
  menu_ui::SetText(xpText, std::to_string(prefs.GetInt("XPPoints", 0)));

  // Banners belong to the levels.
  AdMob_Vorn::DestroyBanner();

  // The flag is static and outlives the scene, so it is cleared as soon as it is used; otherwise
  // each later return to the menu would skip the main panel.
  if (isLevel) {
    Show(mainPanel, false);
    Show(levelSelectionPanel, true);
    isLevel = false;
  } else {
    Show(mainPanel, true);
    Show(levelSelectionPanel, false);
  }
}

// Rewrites both texts from the profile; without one they keep what they showed.
void MainMenu::RefreshBalances() {
  DatabaseManager* profile = DatabaseManager::instance.get().get();
  if (!profile) return;
  menu_ui::SetText(coinsText, FormatMoney(profile->GetCoins()));
  menu_ui::SetText(cashText, FormatMoney(profile->GetCash()));
}

// With no daily-reward component nothing is registered and subscribedTo_ stays null, which
// OnDisable relies on.
void MainMenu::OnEnable() {
  platform::DailyRewards* daily = dailyRewards.get();
  if (!daily) return;
  // Remembers the object subscribed to, because the public dailyRewards field could change before
  // OnDisable and the listener must be removed from the same object.
  subscribedTo_ = daily;
  // The listener keeps a Ref and checks it at each claim, so a claim does nothing once the Ref no
  // longer yields a menu.
  platform::Ref<MainMenu> self = this;
  claimListener_ = daily->onClaimPrize.AddListener([self](int day) {
    if (MainMenu* menu = self.get()) menu->OnClaimPrizeDailyRewards(day);
  });
}

// Undoes OnEnable, so that enabling the menu again does not leave two listeners and credit one
// claim twice. Clearing the fields makes a repeated call remove nothing.
void MainMenu::OnDisable() {
  if (platform::DailyRewards* daily = subscribedTo_.get()) daily->onClaimPrize.RemoveListener(claimListener_);
  subscribedTo_ = nullptr;
  claimListener_ = 0;
}

// ---- panels ----

void MainMenu::Play() {
  Show(modePanel, true);
  Show(mainPanel, false);
  PlayClick();
}

// Mode 0 leads to the vehicle selection, any other value to the level list. The mode is stored
// before either panel is shown, so code that reads it on showing finds the new value.
void MainMenu::SelectMode(int i) {
  if (auto* profile = DatabaseManager::instance.get().get()) profile->SetCurrentMode(i);
  if (i != 0)
    Show(levelSelectionPanel, true);
  else
    Show(vehicleSelectionPanel, true);
  Show(modePanel, false);
  PlayClick();
}

void MainMenu::BackFromModeSelection() {
  Show(modePanel, false);
  Show(mainPanel, true);
  PlayClick();
}

void MainMenu::OpenBikesPanel() {
  Show(modePanel, false);
  Show(vehicleSelectionPanel, true);
  PlayClick();
}

void MainMenu::OpenStore() {
  Show(storePanel, true);
  PlayClick();
}

void MainMenu::OpenSettings() {
  Show(settingsPanel, true);
  PlayClick();
}

void MainMenu::CloseSettings() {
  Show(settingsPanel, false);
  PlayClick();
}

// ---- links ----

void MainMenu::RateUs() {
  // The market scheme opens the store app on Android at the page of this package.
  platform::DeviceFacts().OpenURL("market://details?id=" + platform::DeviceFacts().packageId());
  PlayClick();
}

void MainMenu::MoreGame() {
  if (auto* profile = DatabaseManager::instance.get().get()) platform::DeviceFacts().OpenURL(profile->moreGamesURL);
  PlayClick();
}

void MainMenu::OpenPrivacyPolicy() {
  if (auto* profile = DatabaseManager::instance.get().get()) platform::DeviceFacts().OpenURL(profile->privacyPolicyURL);
  PlayClick();
}

// ---- quitting and consent ----

void MainMenu::Quit() { Show(quitPanel, true); }
void MainMenu::QuitNo() { Show(quitPanel, false); }
void MainMenu::QuitYes() { platform::DeviceFacts().Quit(); }

// Stores 1, the one value OnCreate accepts as consent, before the consent code is told.
void MainMenu::AcceptPolicy() {
  Show(policyPanel, false);
  Prefs().SetInt("PrivacyPolicy", 1);
  consent::Accepted();
}

// Stores no acceptance, so a player who never accepted is asked again at the next start. The
// refusal is reported first, since Quit may end the process.
void MainMenu::DeclinePolicy() {
  consent::Declined();
  platform::DeviceFacts().Quit();
}

// ---- daily rewards ----

void MainMenu::OnClaimPrizeDailyRewards(int day) {
  // Credits days 1 to 7 and ignores other numbers. Money is added to the profile first and the
  // text is then read back from it, so the label shows the balance the profile really holds. Day
  // 4, for example, adds 20000 coins and rewrites coinsText; the vehicle days 2, 6 and 7 touch no
  // text.
  DatabaseManager* profile = DatabaseManager::instance.get().get();
  if (!profile) return;
  auto coins = [&](int n) {
    profile->AddCoins(n);
    menu_ui::SetText(coinsText, FormatMoney(profile->GetCoins()));
  };
  auto cash = [&](int n) {
    profile->AddCash(n);
    menu_ui::SetText(cashText, FormatMoney(profile->GetCash()));
  };
  switch (day) {
    case 1: coins(5000); break;
    case 2: profile->SetVan(4); break;
    case 3: cash(10000); break;
    case 4: coins(20000); break;
    case 5: cash(50000); break;
    case 6: profile->SetTruck(2); break;
    case 7: profile->SetTruck(5); break;
    default: break;
  }
}

}  // namespace game
