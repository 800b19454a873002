/*
 * Runs the store panel: three tabs, rewards for watching videos, energy bought with coins, and the
 * energy bar with its countdown. A video button records a reward number in currentReward and
 * starts the ad; RewardUser reads that number to decide what to pay. Coins and cash live in the
 * profile and energy points in EnergyRefill, and the texts are rewritten from there. The bar and
 * its text exist twice, in the panel and in a popup, and both are kept alike.
 */
#include "menus/store.h"

#include "menus/game_texts.h"

#include <algorithm>

#include "ads/rewarded_ads_controller.h"
#include "analytics/report.h"
#include "core/database_manager.h"
#include "core/energy_refill.h"
#include "core/money.h"
#include "platform/services/device.h"
#include "platform/services/services.h"

namespace game {

using menu_ui::Show;

void Store::Describe(platform::TypeInfo<Store>& t) {
  t.field("coinsPanel", &Store::coinsPanel)
      .field("cashPanel", &Store::cashPanel)
      .field("energyPanel", &Store::energyPanel)
      .field("coinsButtonImage", &Store::coinsButtonImage)
      .field("cashButtonImage", &Store::cashButtonImage)
      .field("energyButtonImage", &Store::energyButtonImage)
      .field("currentPanel", &Store::currentPanel)
      .field("currentButtonImage", &Store::currentButtonImage)
      .field("coinsText", &Store::coinsText)
      .field("cashText", &Store::cashText)
      .field("reward1Text", &Store::reward1Text)
      .field("energyBar", &Store::energyBar)
      .field("energyBarPopup", &Store::energyBarPopup)
      .field("energyText", &Store::energyText)
      .field("energyTextPopup", &Store::energyTextPopup)
      .field("energyBarUp", &Store::energyBarUp)
      .field("energyBarDown", &Store::energyBarDown)
      .field("energyAnim1", &Store::energyAnim1)
      .field("energyAnim1Popup", &Store::energyAnim1Popup)
      .field("energyAnim4", &Store::energyAnim4)
      .field("energyAnim4Popup", &Store::energyAnim4Popup)
      .field("lastSavedEnergyPoints", &Store::lastSavedEnergyPoints)
      .field("currentReward", &Store::currentReward)
      .field("nextRefillText", &Store::nextRefillText)
      .field("colonText", &Store::colonText);
  t.method("OpenCoinsPanel", &Store::OpenCoinsPanel)
      .method("OpenCashPanel", &Store::OpenCashPanel)
      .method("OpenEnergyPanel", &Store::OpenEnergyPanel)
      .method("RewardCoinPack1", &Store::RewardCoinPack1)
      .method("RewardCashPack1", &Store::RewardCashPack1)
      .method("EnergyWithVideo", &Store::EnergyWithVideo)
      .method("EnergyWithCoins", &Store::EnergyWithCoins)
      .method("Back", &Store::Back)
      .method("RewardUser", &Store::RewardUser)
      .method("DisableEnergyAnim1", &Store::DisableEnergyAnim1)
      .method("DisableEnergyAnim4", &Store::DisableEnergyAnim4);
}

namespace {
// Looked up at each call and possibly null, so callers must test it; EnergyPoints counts a missing
// one as 0.
EnergyRefill* Energy() { return EnergyRefill::instance.get().get(); }
int EnergyPoints() { return Energy() ? Energy()->energyPoints : 0; }
}  // namespace

void Store::OnStart() {
  instance = this;
  RefreshCoins();
  RefreshCash();
  menu_ui::SetText(reward1Text, "0 / 1");
  const int e = EnergyPoints();
  LightSegments(e);
  // Matches what was just lit, so the first Update does not light it again.
  lastSavedEnergyPoints = e;
  // Nothing is shown or hidden here, so the scene has to start with the coins tab open for
  // ActivePanel to switch away from it correctly.
  currentPanel = coinsPanel;
  currentButtonImage = coinsButtonImage;
}

void Store::LightSegments(int count) {
  // Lights the first count segments of both bars: a count of 4 covers children 0 to 3. ChildImage
  // returns null for a missing bar or segment, which is then skipped.
  for (platform::Transform* bar : {energyBar.get(), energyBarPopup.get()})
    for (int i = 0; i < count; ++i)
      if (platform::Image* seg = menu_ui::ChildImage(bar, size_t(i))) seg->sprite = energyBarUp;
}

void Store::RefreshCoins() {
  if (DatabaseManager* p = CurrentProfile()) menu_ui::SetText(coinsText, FormatMoney(p->GetCoins()));
}
void Store::RefreshCash() {
  if (DatabaseManager* p = CurrentProfile()) menu_ui::SetText(cashText, FormatMoney(p->GetCash()));
}

std::string Store::Countdown(int seconds) const {
  // 125 seconds give 2 minutes and 5 seconds, joined by colonText; the 5 is padded to 05 so the
  // width stays steady.
  const int s = seconds % 60;
  return Localize(game_text::NextRefillIn,
                  {{"time", std::to_string(seconds / 60) + colonText + (s < 10 ? "0" : "") + std::to_string(s)}});
}

void Store::Update() {
  const int e = EnergyPoints();
  // From 10 points on there is nothing to count down, and returning here leaves alone the text
  // that RewardUser or EnergyWithCoins set on reaching 10.
  if (e > 9) return;
  // Catches points that changed outside this class; the sprites are touched only when the count
  // differs, while the countdown below is rewritten every frame.
  if (e != lastSavedEnergyPoints) {
    lastSavedEnergyPoints = e;
    LightSegments(e);
  }
  const std::string text = Countdown(Energy() ? Energy()->secondsForNextRefill : 0);
  menu_ui::SetText(energyText, text);
  menu_ui::SetText(energyTextPopup, text);
}

// ---- tabs ----

void Store::ActivePanel(const menu_ui::ObjectRef& obj, const menu_ui::ImageRef& img) {
  // Opening the tab that is already open changes nothing.
  if (obj.get() == currentPanel.get()) return;
  Show(currentPanel, false);
  Show(obj, true);
  // Child 0 of a tab button is shown only for the open tab. The panel and button image are
  // remembered together, since the next switch hides both.
  if (platform::Image* old = currentButtonImage.get()) menu_ui::ShowChild(&old->gameObject(), 0, false);
  if (platform::Image* now = img.get()) menu_ui::ShowChild(&now->gameObject(), 0, true);
  currentPanel = obj;
  currentButtonImage = img;
}

void Store::OpenCoinsPanel() { ActivePanel(coinsPanel, coinsButtonImage); }
void Store::OpenCashPanel() { ActivePanel(cashPanel, cashButtonImage); }
void Store::OpenEnergyPanel() { ActivePanel(energyPanel, energyButtonImage); }

// ---- videos ----

void Store::RequestVideo(int reward, const char* rewardName) {
  // Reward 1 is coins, 2 cash and 3 energy. With no ad ready the player gets a toast and
  // currentReward keeps its value.
  RewardedAdsController* ads = RewardedAdsController::Instance.get().get();
  if (!ads || !ads->IsRewardedAdAvailable()) {
    platform::DeviceFacts().Toast(Localize(game_text::ToastNoVideo));
    return;
  }
  // Set before the ad is shown, because RewardUser takes no argument: a payout arriving during
  // ShowRewardedAd would otherwise use the previous choice.
  currentReward = reward;
  ads->ShowRewardedAd();
  analytics::Report("rewarded_video_ads", {{"ad_type", std::string("rewarded_ad")},
                                           {"placement", std::string("store")},
                                           {"reward", std::string(rewardName)},
                                           {"status", ads->IsRewardedAdAvailable()}});
}

void Store::RewardCoinPack1() { RequestVideo(1, "coins"); }
void Store::RewardCashPack1() { RequestVideo(2, "cash"); }
void Store::EnergyWithVideo() { RequestVideo(3, "energy"); }

void Store::RewardUser() {
  DatabaseManager* profile = CurrentProfile();
  // A number other than 1, 2 or 3 pays nothing.
  switch (currentReward) {
    case 3: {
      EnergyRefill* energy = Energy();
      if (!energy) return;
      energy->AddEnergyPoint(kVideoEnergy);
      // Keeps the total between 0 and 10, the length of the bar: a sum of 13 becomes 10.
      energy->energyPoints = std::clamp(energy->energyPoints, 0, 10);
      LightSegments(energy->energyPoints);
      // Update no longer writes the texts at 10 points, so the last countdown has to be cleared
      // here or it would stay on screen.
      if (energy->energyPoints == 10) {
        menu_ui::SetText(energyText, "");
        menu_ui::SetText(energyTextPopup, "");
      }
      Show(energyAnim4, true);
      Show(energyAnim4Popup, true);
      // The method is found by its name, so this string must stay the same as the one in Describe.
      Invoke("DisableEnergyAnim4", 1.5);
      break;
    }
    case 2:
      if (profile) profile->AddCash(kVideoCash);
      RefreshCash();
      break;
    case 1:
      if (profile) profile->AddCoins(kVideoCoins);
      RefreshCoins();
      break;
    default: break;
  }
}

// ---- energy for coins ----

void Store::EnergyWithCoins() {
  DatabaseManager* profile = CurrentProfile();
  EnergyRefill* energy = Energy();
  // A missing profile counts as 0 coins, so as long as kEnergyPrice is above 0 the check below
  // also ensures that profile is not null when the price is taken.
  const int coins = profile ? profile->GetCoins() : 0;
  if (!energy || coins < kEnergyPrice || energy->energyPoints > 9) {
    // Too few coins is the message even when the energy is full as well.
    platform::DeviceFacts().Toast(
        Localize(coins >= kEnergyPrice ? game_text::ToastEnergyAlreadyFull : game_text::NotEnoughCoins));
    return;
  }
  profile->SubtractCoins(kEnergyPrice);
  RefreshCoins();
  energy->AddEnergyPoint(1);
  Show(energyAnim1, true);
  Show(energyAnim1Popup, true);
  // Buying again during the animation restarts the delay; otherwise the first timer would hide the
  // second animation early.
  CancelInvoke("DisableEnergyAnim1");
  Invoke("DisableEnergyAnim1", 1);
  // Lower counts are left to Update, which lights the new segment in a later frame. At 10 Update
  // returns early, so the last segment, child 9, and the final text have to be set here.
  if (energy->energyPoints == 10) {
    // Both bars show the same energy: the popup's last segment and text follow the panel's.
    for (platform::Transform* bar : {energyBar.get(), energyBarPopup.get()})
      if (platform::Image* seg = menu_ui::ChildImage(bar, 9)) seg->sprite = energyBarUp;
    SetLocalizedText(energyText.get(), game_text::EnergyFull);
    SetLocalizedText(energyTextPopup.get(), game_text::EnergyFull);
  }
}

void Store::DisableEnergyAnim1() {
  Show(energyAnim1, false);
  Show(energyAnim1Popup, false);
}

void Store::DisableEnergyAnim4() {
  Show(energyAnim4, false);
  Show(energyAnim4Popup, false);
}

// Leaves currentPanel as it is, so the same tab is still the open one when the store is shown
// again.
void Store::Back() { Show(&gameObject(), false); }

}  // namespace game
