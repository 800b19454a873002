/*
 * Starts the AppLovin SDK once consent is given and reacts to the text events it sends. Events
 * mute or restore the master volume, pass reward results to Data_Vorn and request the next ads.
 * Failed rewarded loads go through a single delayed retry, governed by two separate values: count
 * limits the number of tries, and retryDelay_ sets the wait.
 */
#include "ads/lovin_vorn.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <vector>

#include "ads/data_vorn.h"
#include "ads/first_adapter.h"
#include "analytics/consent.h"
#include "platform/media/audio_mixer.h"
#include "platform/sdk/applovin.h"
#include "platform/services/network.h"
#include "platform/services/prefs_store.h"
#include "platform/services/services.h"

namespace game {

namespace sdk = platform::sdk;

namespace {
// The reward text is "REWARDAPPROVEDINFO|<amount>|<currency>"; the game uses neither value, but
// a text without them is not a reward.
void CheckRewardText(const std::string& ev) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (;;) {
    // Without a further bar, find returns npos, and substr then takes the rest of the text as the
    // last field. "X|5|Y" gives three fields: "X", "5" and "Y".
    size_t bar = ev.find('|', from);
    fields.push_back(ev.substr(from, bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  if (fields.size() < 2) throw std::runtime_error("reward event without an amount: \"" + ev + "\"");
  const std::string& amount = fields[1];
  double value = 0;
  auto [end, error] = std::from_chars(amount.data(), amount.data() + amount.size(), value);
  // The whole field must be a number: from_chars stops at the "x" of "10x" without an error, so
  // the end pointer is compared too.
  if (amount.empty() || error != std::errc() || end != amount.data() + amount.size())
    throw std::runtime_error("reward amount is not a number: \"" + ev + "\"");
  if (fields.size() < 3) throw std::runtime_error("reward event without a currency: \"" + ev + "\"");
}

// After a video the game sounds as the player's "Sound" setting says, not always at full volume.
void RestoreSoundVolume() {
  platform::AudioMixer::SetMasterVolume(platform::Prefs().GetInt("Sound", 1) != 0 ? 1.0f : 0.0f);
}
}  // namespace

void Lovin_Vorn::Describe(platform::TypeInfo<Lovin_Vorn>& t) {
  t.field("MenuSceneName", &Lovin_Vorn::MenuSceneName).field("count", &Lovin_Vorn::count);
  t.method("onAppLovinEventReceived", &Lovin_Vorn::onAppLovinEventReceived);
}

void Lovin_Vorn::OnCreate() { KeepFirstAdapter(this, instance); }

void Lovin_Vorn::OnStart() {
  // A copy that lost to the first adapter must not start the SDK a second time.
  if (instance.get().get() != this) return;
  StartRoutine(StartUp());
}

platform::Routine Lovin_Vorn::StartUp() {
  if (!consent::Given()) co_await consent::UntilGiven();
  platform::Engine::Get().DontDestroyOnLoad(&gameObject());
  sdk::AppLovin::SetSdkKey(sdkKey.get());
  sdk::AppLovin::InitializeSdk();
  sdk::AppLovin::LoadRewardedInterstitial();
  sdk::AppLovin::SetAdListener(gameObject().name());
  sdk::AppLovin::PreloadInterstitial();
}

void Lovin_Vorn::onAppLovinEventReceived(std::string ev) {
  if (!platform::Services().network->InternetReachable()) return;
  if (platform::Engine::Get().activeSceneIndex() == MenuSceneName) count = 0;
  // The reward text carries an amount and a currency after its name, so it is searched for,
  // whereas the other events are compared whole. CheckRewardText throws on a malformed text, which
  // leaves this method before any grant is made.
  if (ev.find(sdk::AppLovin::kRewardApprovedInfo) != std::string::npos) {
    CheckRewardText(ev);
    RestoreSoundVolume();
    Data_Vorn::RewardedAdWatched();
    sdk::AppLovin::LoadRewardedInterstitial();
  }
  if (ev == sdk::AppLovin::kDisplayedInterstitial || ev == sdk::AppLovin::kVideoBegan) {
    sdk::AppLovin::PreloadInterstitial();
    platform::AudioMixer::SetMasterVolume(0.0f);
  }
  if (ev == sdk::AppLovin::kHiddenInterstitial || ev == sdk::AppLovin::kVideoStopped) RestoreSoundVolume();
  if (ev == sdk::AppLovin::kUserClosedEarly || ev == sdk::AppLovin::kRewardedDisplayFailed)
    Data_Vorn::RewardedAdNotWatched();
  if (ev == sdk::AppLovin::kLoadedRewarded) {
    // A successful load ends the run of failures: the next failure waits 2 s again, and a retry
    // still waiting is stopped because it would request another load.
    retryDelay_ = 0;
    if (retry_.running()) StopRoutine(retry_);
  }
  if (ev == sdk::AppLovin::kRewardedLoadFailed) {
    // A network that keeps failing outside the menu gets at most 100 more tries.
    if (count > 99 || retry_.running()) return;
    ++count;
    RetryRewardedLoad();
  }
}

void Lovin_Vorn::RetryRewardedLoad() {
  constexpr double kFirstDelay = 2, kLongestDelay = 64;
  // Zero marks a new run of failures, so failures in a row wait 2, 4, 8, 16, 32, 64 and then 64 s
  // each time. Only a loaded ad resets this; an event in the menu resets count but not the delay.
  retryDelay_ = retryDelay_ <= 0 ? kFirstDelay : std::min(retryDelay_ * 2, kLongestDelay);
  retry_ = StartRoutine(RetryRewardedLoadLater(retryDelay_));
}

platform::Routine Lovin_Vorn::RetryRewardedLoadLater(double delay) {
  // The real clock: a paused level (time scale 0) must not hold the retry back for good.
  const double due = platform::Engine::Get().unscaledTime() + delay;
  platform::WaitUntil wait{[due] { return platform::Engine::Get().unscaledTime() >= due; }};
  co_await wait;
  sdk::AppLovin::LoadRewardedInterstitial();
}

}  // namespace game
