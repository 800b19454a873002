/*
 * Shows an interstitial for one placement. Enabling the object tests consent and reachability,
 * then asks the connection checker, whose verdict leads either to the rule of the placement's
 * location or straight to the AdMob step. In the network sequence, count selects a configured
 * code, the code selects a network, and a network with nothing ready moves count on. The tally in
 * AdsIds_Vorn::adsCount is shared between placements, while count belongs to one object.
 */
#include "ads/adscaller_vorn.h"

#include <exception>

#include "ads/admob_vorn.h"
#include "ads/ads_ids_vorn.h"
#include "ads/check_internet_ping_vorn.h"
#include "analytics/consent.h"
#include "platform/sdk/applovin.h"
#include "platform/sdk/video_ads.h"
#include "platform/services/network.h"
#include "platform/services/prefs_store.h"
#include "platform/services/services.h"

namespace game {

using platform::Log;
namespace sdk = platform::sdk;

namespace {
// A failing SDK call ends the step it was made in; nothing is retried. The network steps log
// the error's message; the rules that try networks by hand log the whole error.
enum class Logged { Message, Exception };
// Stops only errors derived from std::exception; anything else thrown passes on to the caller.
// Steps call each other inside their bodies, so the innermost guard takes an error and the outer
// steps finish normally.
template <typename F>
void Guarded(const char* step, Logged how, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    if (how == Logged::Message)
      Log::Error("{}: {}", step, e.what());
    else
      Log::Exception("{}: {}", step, e.what());
  }
}
template <typename F>
void AsStep(const char* step, F&& body) {
  Guarded(step, Logged::Message, std::forward<F>(body));
}
template <typename F>
void AsRule(const char* rule, F&& body) {
  Guarded(rule, Logged::Exception, std::forward<F>(body));
}
}  // namespace

void Adscaller_Vorn::Describe(platform::TypeInfo<Adscaller_Vorn>& t) {
  t.field("adLocation", &Adscaller_Vorn::adLocation)
      .field("count", &Adscaller_Vorn::count)
      .field("AdloadP", &Adscaller_Vorn::AdloadP);
  t.method("WaitToAdLoad", &Adscaller_Vorn::WaitToAdLoad)
      .method("InternetResponce", &Adscaller_Vorn::InternetResponce)
      .method("AdsCall", &Adscaller_Vorn::AdsCall)
      .method("ShowMainMenuAd", &Adscaller_Vorn::ShowMainMenuAd)
      .method("ShowSelectionAd", &Adscaller_Vorn::ShowSelectionAd)
      .method("ShowPauseAd", &Adscaller_Vorn::ShowPauseAd)
      .method("AdSequence", &Adscaller_Vorn::AdSequence)
      .method("AdCallMnager", &Adscaller_Vorn::AdCallMnager)
      .method("AdmobInterstitail", &Adscaller_Vorn::AdmobInterstitail)
      .method("ThirdNetInterstitail", &Adscaller_Vorn::ThirdNetInterstitail)
      .method("ApplovinInterstial", &Adscaller_Vorn::ApplovinInterstial);
}

void Adscaller_Vorn::WaitToAdLoad() {
  // Without the player's consent no ad is asked for, not even a connection check for one.
  if (!consent::Given()) return;
  if (!platform::Services().network->InternetReachable()) return;
  CheckInternetPing_Vorn* checker = CheckInternetPing_Vorn::_instance.get().get();
  if (!checker) {
    Log::Warning("Adscaller_Vorn {}: no connection checker in the scene", name());
    return;
  }
  // The verdict can come frames after the request, when this placement may be gone, so the
  // callback holds a Ref and looks the object up again.
  platform::Ref<Adscaller_Vorn> self = this;
  checker->CheckInternetConnection([self](bool resp, const std::shared_ptr<platform::PingRequest>&) {
    if (Adscaller_Vorn* placement = self.get()) placement->InternetResponce(resp);
  });
}

// A poor verdict bypasses the location rule, so adsCount and the "AdsShow" setting stay as they
// are. The AdMob step still hands on to the sequence when it has nothing ready.
void Adscaller_Vorn::InternetResponce(bool resp) {
  if (resp)
    AdsCall();
  else
    AdmobInterstitail();
}

void Adscaller_Vorn::AdsCall() {
  int& adsCount = AdsIds_Vorn::adsCount.get();
  switch (adLocation) {
    case AdLocation::MainMenu:
      // The first main menu of a run shows nothing.
      if (adsCount > 0)
        ShowMainMenuAd();
      else
        adsCount = 1;
      break;
    case AdLocation::Selection:
      // Counted before the ad is tried, so the visit counts even if nothing was ready: adsCount
      // goes from 0 to 1, and the next main menu may then try an ad.
      ++adsCount;
      ShowSelectionAd();
      break;
    case AdLocation::Pause: ShowPauseAd(); break;
    case AdLocation::GameEnd:
      platform::Prefs().SetInt("AdsShow", 1);
      AdSequence();
      ++adsCount;
      break;
  }
}

void Adscaller_Vorn::ShowMainMenuAd() {
  AsRule("ShowMainMenuAd", [] {
    if (AdMob_Vorn::IsInterstitialReady()) AdMob_Vorn::ShowInterstitial();
  });
}

void Adscaller_Vorn::ShowSelectionAd() {
  AsRule("ShowSelectionAd", [] {
    if (AdMob_Vorn::IsInterstitialReady()) AdMob_Vorn::ShowInterstitial();
  });
}

void Adscaller_Vorn::ShowPauseAd() {
  AsRule("ShowPauseAd", [] {
    if (sdk::VideoAds::IsReady()) {
      sdk::VideoAds::Show();
    } else if (sdk::AppLovin::HasPreloadedInterstitial()) {
      sdk::AppLovin::ShowInterstitial();
    } else {
      // Neither of the first two networks is ready: the preload is for a later pause, and AdMob
      // fills this one if it can.
      sdk::AppLovin::PreloadInterstitial();
      if (AdMob_Vorn::IsInterstitialReady()) AdMob_Vorn::ShowInterstitial();
    }
  });
}

void Adscaller_Vorn::AdSequence() {
  AsStep("AdSequence", [this] {
    switch (count) {
      case 0: AdCallMnager(AdsIds_Vorn::AdPriority0); break;
      case 1: AdCallMnager(AdsIds_Vorn::AdPriority1); break;
      case 2: AdCallMnager(AdsIds_Vorn::AdPriority2); break;
      case 3: AdCallMnager(AdsIds_Vorn::AdPriority3); break;
      default: break;
    }
  });
}

void Adscaller_Vorn::AdCallMnager(int adnum) {
  AsStep("AdCallMnager", [this, adnum] {
    switch (adnum) {
      case 0:
      case 1: AdmobInterstitail(); break;
      case 2: ThirdNetInterstitail(); break;
      case 3: ApplovinInterstial(); break;
      default: break;  // no network: the sequence ends here
    }
  });
}

// With the default codes 0, 1, 2, 3 and nothing ready, steps 0 and 1 both try AdMob, step 2 the
// third network and step 3 AppLovin. Then count becomes 4, for which AdSequence has no case, and
// the chain of nested calls ends.
void Adscaller_Vorn::NextInSequence() {
  if (count > 3) return;
  ++count;
  AdSequence();
}

void Adscaller_Vorn::AdmobInterstitail() {
  AsStep("AdmobInterstitail", [this] {
    if (AdMob_Vorn::IsInterstitialReady()) {
      AdMob_Vorn::ShowInterstitial();
      count = 0;
      return;
    }
    NextInSequence();
  });
}

void Adscaller_Vorn::ThirdNetInterstitail() {
  try {
    if (sdk::VideoAds::IsReady()) {
      sdk::VideoAds::Show();
      count = 0;
      return;
    }
    NextInSequence();
  } catch (const std::exception& e) {
    // Later steps catch their own errors, so this handles a failure of the VideoAds calls above.
    if (AdloadP) platform::Destroy(AdloadP.get());
    Log::Error("ThirdNetInterstitail: {}", e.what());
  }
}

void Adscaller_Vorn::ApplovinInterstial() {
  AsStep("ApplovinInterstial", [this] {
    if (sdk::AppLovin::HasPreloadedInterstitial()) {
      sdk::AppLovin::ShowInterstitial();
      count = 0;
      return;
    }
    sdk::AppLovin::PreloadInterstitial();
    NextInSequence();
  });
}

}  // namespace game
