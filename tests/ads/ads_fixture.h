// The ad components of the menu scene, made by code in a headless run whose player has accepted
// the privacy policy, on a reachable network whose pings answer in 30 ms; placements on demand.
#pragma once

#include <string>

#include "ads/admob_vorn.h"
#include "ads/ads_ids_vorn.h"
#include "ads/adscaller_vorn.h"
#include "ads/check_internet_ping_vorn.h"
#include "ads/data_vorn.h"
#include "ads/lovin_vorn.h"
#include "ads/rewarded_ads_controller.h"
#include "common/game_fixture.h"
#include "platform/sdk/ads_hub.h"
#include "platform/services/prefs_store.h"

namespace testing_support {

class AdsFixture : public GameFixture {
 protected:
  using Network = platform::sdk::Network;
  using Format = platform::sdk::Format;

  void SetUp() override {
    GameFixture::SetUp();
    game->network().OverrideReachable(true);
    if (Consented()) prefs().SetInt("PrivacyPolicy", 1);
    ids = engine().CreateObject("AdsIds")->AddComponent<game::AdsIds_Vorn>();
    auto* ads = engine().CreateObject("Ads");
    admob = ads->AddComponent<game::AdMob_Vorn>();
    lovin = ads->AddComponent<game::Lovin_Vorn>();
    rewarded = ads->AddComponent<game::RewardedAdsController>();
    ads->AddComponent<game::Data_Vorn>();
    checker = engine().CreateObject("InternetCheck")->AddComponent<game::CheckInternetPing_Vorn>();
    Frames(2);
  }
  void TearDown() override {
    // The ad networks live for the whole test program; what a test forced must not reach the next.
    game->ads().ClearOverrides();
    GameFixture::TearDown();
  }
  virtual bool Consented() { return true; }

  // A placement object, switched on: its connection check starts at once.
  platform::Ref<game::Adscaller_Vorn> Placement(game::AdLocation location, const std::string& name = "Placement") {
    auto* o = engine().CreateObject(name);
    o->SetActive(false);
    platform::Ref<game::Adscaller_Vorn> p = o->AddComponent<game::Adscaller_Vorn>();
    p->adLocation = location;
    o->SetActive(true);
    return p;
  }
  // Switches a placement off and on again, as a screen that is left and shown again does.
  void Reshow(const platform::Ref<game::Adscaller_Vorn>& p) {
    p->gameObject().SetActive(false);
    p->gameObject().SetActive(true);
  }
  void Ready(Network n, Format f) { game->ads().ForceReady(n, f); }
  void Empty(Network n, Format f) { game->ads().ForceEmpty(n, f); }
  void NothingReady() {
    for (Network n : {Network::AdMob, Network::AppLovin, Network::ThirdNet})
      for (Format f : {Format::Interstitial, Format::Rewarded}) Empty(n, f);
  }
  int Shown(Network n, Format f = Format::Interstitial) { return game->ads().shownCount(n, f); }
  int Requested(Network n, Format f = Format::Interstitial) { return game->ads().requestedCount(n, f); }
  // Lets the shown ad run out and its close reach the game.
  void FinishShownAd() { Seconds(20); }

  platform::Ref<game::AdsIds_Vorn> ids;
  platform::Ref<game::AdMob_Vorn> admob;
  platform::Ref<game::Lovin_Vorn> lovin;
  platform::Ref<game::RewardedAdsController> rewarded;
  platform::Ref<game::CheckInternetPing_Vorn> checker;
};

}  // namespace testing_support
