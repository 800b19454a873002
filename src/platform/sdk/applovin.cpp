/*
 * Runs one interstitial slot and one rewarded slot that live in the shared ads state, and reports
 * what happens to them as text events through SendAppLovin. InitializeSdk creates both slots, so
 * loads and shows before it are logged and dropped. After that a call picks its slot by format and
 * hands it to AdsState, whose outcomes come back through the slot's On... handlers. Those handlers
 * choose the event text by format, since the two kinds use different names for the same step.
 */
#include "platform/sdk/applovin.h"

#include <fmt/format.h>

#include "platform/engine/log.h"
#include "platform/sdk/ads_state.h"

namespace platform::sdk {
namespace detail {
namespace {

class AppLovinSlot final : public Slot {
 public:
  explicit AppLovinSlot(Format f) : Slot(Network::AppLovin, f, "") {}

  bool rewarded() const { return format == Format::Rewarded; }

  void OnFilled(AdsState& st) override {
    st.SendAppLovin(rewarded() ? AppLovin::kLoadedRewarded : AppLovin::kLoadedInterstitial);
  }
  void OnNoFill(AdsState& st, const AdError&) override {
    st.SendAppLovin(rewarded() ? AppLovin::kRewardedLoadFailed : AppLovin::kInterstitialLoadFailed);
  }
  void OnOpened(AdsState& st) override {
    st.SendAppLovin(rewarded() ? AppLovin::kVideoBegan : AppLovin::kDisplayedInterstitial);
  }
  // A rewarded ad sends three events whose order listeners rely on: the stop, the verdict, the
  // hide. With rewardAmount 5 and rewardType "coins", a finished video sends
  // "REWARDAPPROVEDINFO|5|coins" as its verdict.
  void OnEnded(AdsState& st, Outcome o) override {
    if (!rewarded()) {
      st.SendAppLovin(AppLovin::kHiddenInterstitial);
      return;
    }
    st.SendAppLovin(AppLovin::kVideoStopped);
    if (o == Outcome::Finished) {
      const auto& c = st.Config(*this);
      st.SendAppLovin(fmt::format("{}|{}|{}", AppLovin::kRewardApprovedInfo, c.rewardAmount, c.rewardType));
    } else {
      st.SendAppLovin(AppLovin::kUserClosedEarly);
    }
    st.SendAppLovin(AppLovin::kHiddenRewarded);
  }
  void OnShowFailed(AdsState& st, const AdError&) override { SendDisplayFailed(st); }
  void OnClicked(AdsState& st) override { st.SendAppLovin(AppLovin::kClicked); }

  void SendDisplayFailed(AdsState& st) {
    st.SendAppLovin(rewarded() ? AppLovin::kRewardedDisplayFailed : AppLovin::kInterstitialDisplayFailed);
  }
};

// The slot of an initialised SDK, else null (and the call is logged as ignored).
std::shared_ptr<Slot> SlotFor(Format f, const char* call) {
  AdsState& st = Live();
  if (!st.applovin.initialized) {
    Log::Warning("AppLovin {} ignored: the SDK is not initialised", call);
    return nullptr;
  }
  return f == Format::Rewarded ? st.applovin.rewarded : st.applovin.interstitial;
}

bool Ready(Format f) {
  AdsState* st = LiveOrNull();
  // The initialized test must come before the slot is touched, because both slot pointers stay
  // null until InitializeSdk fills them.
  if (!st || !st->applovin.initialized) return false;
  const auto& slot = f == Format::Rewarded ? st->applovin.rewarded : st->applovin.interstitial;
  return slot->state == LoadState::Loaded;
}

void ShowSlot(Format f, const char* call) {
  auto slot = SlotFor(f, call);
  if (!slot) return;
  AdsState& st = Live();
  const ShowStart r = st.Show(slot);
  // NotLoaded and Busy are reported here, while FailsLater is left to OnShowFailed, so the
  // listener hears of a failure once. The cast relies on InitializeSdk storing AppLovinSlot
  // objects in both fields.
  if (r == ShowStart::NotLoaded || r == ShowStart::Busy) static_cast<AppLovinSlot&>(*slot).SendDisplayFailed(st);
}

}  // namespace
}  // namespace detail

void AppLovin::SetSdkKey(const std::string& key) { detail::Live().applovin.sdkKey = key; }
const std::string& AppLovin::SdkKey() { return detail::Live().applovin.sdkKey; }

void AppLovin::InitializeSdk() {
  detail::AdsState& st = detail::Live();
  auto& a = st.applovin;
  // A repeated call keeps the existing slots; making new ones would lose an ad that is already
  // loaded or loading.
  if (a.initialized) return;
  a.initialized = true;
  a.interstitial = std::make_shared<detail::AppLovinSlot>(Format::Interstitial);
  a.rewarded = std::make_shared<detail::AppLovinSlot>(Format::Rewarded);
  st.Adopt(a.interstitial);
  st.Adopt(a.rewarded);
}

bool AppLovin::IsInitialized() {
  auto* st = detail::LiveOrNull();
  return st && st->applovin.initialized;
}

void AppLovin::SetAdListener(const std::string& objectName) { detail::Live().applovin.listener = objectName; }

void AppLovin::PreloadInterstitial() {
  if (auto slot = detail::SlotFor(Format::Interstitial, "PreloadInterstitial")) detail::Live().Load(slot);
}

bool AppLovin::HasPreloadedInterstitial() { return detail::Ready(Format::Interstitial); }
void AppLovin::ShowInterstitial() { detail::ShowSlot(Format::Interstitial, "ShowInterstitial"); }

void AppLovin::LoadRewardedInterstitial() {
  if (auto slot = detail::SlotFor(Format::Rewarded, "LoadRewardedInterstitial")) detail::Live().Load(slot);
}

bool AppLovin::IsRewardedInterstitialReady() { return detail::Ready(Format::Rewarded); }
void AppLovin::ShowRewardedInterstitial() { detail::ShowSlot(Format::Rewarded, "ShowRewardedInterstitial"); }

}  // namespace platform::sdk
