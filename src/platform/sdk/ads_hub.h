// The ad service behind the three network stand-ins: configuration, clock, random choices, what is
// loaded and what is on screen, and the overrides scripts use. The owner (the engine) creates one
// hub, installs it with SetCurrent, calls Tick once per frame on the main thread and resets it on a
// relaunch. Every callback and text event of the networks is delivered inside Tick, except where a
// real SDK answers at once (a third-network show that cannot start).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/ads_config.h"
#include "platform/sdk/ads_types.h"
#include "platform/sdk/mobile_ads.h"

namespace platform::sdk {

namespace detail {
class AdsState;
}

// The full-screen ad on screen (the windowed backend draws it as a card).
struct ShownAd {
  Network network = Network::AdMob;
  Format format = Format::Interstitial;
  std::string unit;  // AdMob ad unit id, third-network placement; empty for AppLovin
  float secondsLeft = 0;
  Outcome outcome = Outcome::Finished;
};

struct BannerInfo {
  std::string adUnitId;
  AdSize size;
  AdPosition position = AdPosition::Bottom;
};

class AdsHub {
 public:
  explicit AdsHub(AdsConfig config = {}, std::uint32_t seed = 0);
  ~AdsHub();
  AdsHub(const AdsHub&) = delete;
  AdsHub& operator=(const AdsHub&) = delete;

  // The hub the SDK classes talk to. Get throws std::logic_error when none is installed.
  static AdsHub* Current();
  static AdsHub& Get();
  static void SetCurrent(AdsHub* hub);

  const AdsConfig& config() const;
  void SetConfig(AdsConfig config);
  void SetSeed(std::uint32_t seed);
  // Pixels per density-independent pixel, as the AdMob SDK reports it.
  void SetDeviceScale(float scale);

  // Where AppLovin's text events go: the engine calls the method of that name on the object
  // called listenerName. Kept across ResetProcessState.
  using TextEventSink = std::function<void(const std::string& listenerName, const std::string& text)>;
  void SetAppLovinSink(TextEventSink sink);

  // Advances loads and the shown ad, then delivers the callbacks due, in the order they arose.
  // Callbacks raised while delivering wait for the next Tick.
  void Tick(float unscaledDt);

  // ---- what the player sees ----
  bool showing() const;
  std::optional<ShownAd> shown() const;
  std::vector<BannerInfo> visibleBanners() const;
  // Ads that reached the screen since the process state began (a banner counts once per load).
  int shownCount(Network n, Format f) const;
  // Loads asked of the network since the process state began, whether or not one was already
  // under way (a third-network placement reloads by itself after each show and failed load).
  int requestedCount(Network n, Format f) const;
  // The player closes the shown ad early: a rewarded video then ends as skipped.
  void SkipShownAd();
  // The player taps the shown ad, or the first visible banner.
  void ClickShownAd();
  void ClickBanner();

  // ---- script overrides; they hold across ResetProcessState ----
  // An ad of that kind is loaded now and every later load fills at once.
  void ForceReady(Network n, Format f);
  // Nothing of that kind stays loaded and every load fails at once.
  void ForceEmpty(Network n, Format f);
  // How the next shown ad of that network ends.
  void SetNextOutcome(Network n, Outcome o);
  // The same by script names; false (and nothing changed) for an unknown name.
  bool ForceReady(std::string_view network, std::string_view format);
  bool ForceEmpty(std::string_view network, std::string_view format);
  bool SetNextOutcome(std::string_view network, std::string_view outcome);
  void ClearOverrides();
  // Sends a text event as the AppLovin SDK does: to its registered listener, at the next Tick.
  void DeliverAppLovinEvent(std::string text);

  // A relaunch: loaded ads, the shown ad, pending callbacks, counters, SDK initialisation and all
  // registered handlers and listeners are gone. Config, random state, device scale, the text sink
  // and the script overrides stay. SDK objects made before keep existing but do nothing.
  void ResetProcessState();

  // For the SDK classes of this folder.
  detail::AdsState& state() { return *state_; }

 private:
  std::unique_ptr<detail::AdsState> state_;
};

}  // namespace platform::sdk
