// Inside the ad hub: the load state machine every stand-in shares, the shown ad, the callback
// queue. Only the sources of this folder include it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/sdk/ads_hub.h"

namespace platform::sdk::detail {

enum class LoadState { Idle, Loading, Loaded };
enum class Force { None, Ready, Empty };

class AdsState;

// One ad unit of one network and format. The hub moves it through its states; the network's
// subclass turns each transition into the events its SDK raises (by posting them).
class Slot : public std::enable_shared_from_this<Slot> {
 public:
  Slot(Network n, Format f, std::string unitId) : network(n), format(f), unit(std::move(unitId)) {}
  virtual ~Slot() = default;

  const Network network;
  const Format format;
  const std::string unit;
  LoadState state = LoadState::Idle;
  float loadLeft = 0;
  bool inLoadList = false;
  bool destroyed = false;
  std::uint64_t stamp = 0;  // the process state it belongs to

  // Whether a forced-ready override loads it on the spot (a native loader only when asked to).
  virtual bool FillsWhenForced() const { return true; }
  virtual void OnFilled(AdsState&) {}
  virtual void OnNoFill(AdsState&, const AdError&) {}
  virtual void OnOpened(AdsState&) {}
  virtual void OnEnded(AdsState&, Outcome) {}
  virtual void OnShowFailed(AdsState&, const AdError&) {}
  virtual void OnClicked(AdsState&) {}
  virtual std::optional<BannerInfo> VisibleBanner() const { return std::nullopt; }
};

enum class ShowStart { Started, FailsLater, NotLoaded, Busy };

struct Showing {
  std::shared_ptr<Slot> slot;
  float left = 0;
  Outcome outcome = Outcome::Finished;
};

class AdsState {
 public:
  AdsState(AdsConfig cfg, std::uint32_t seed);

  // ---- kept across a relaunch ----
  AdsConfig config;
  std::mt19937 rng;
  float deviceScale = 1.0f;
  AdsHub::TextEventSink appLovinSink;
  std::array<std::array<Force, kFormatCount>, kNetworkCount> force{};
  std::array<std::optional<Outcome>, kNetworkCount> nextOutcome{};

  // ---- one process state ----
  std::uint64_t stamp = 0;
  std::array<std::array<int, kFormatCount>, kNetworkCount> shownCounts{};
  std::array<std::array<int, kFormatCount>, kNetworkCount> requestedCounts{};
  std::optional<Showing> showing;

  struct AdMobFacts {
    bool initialized = false;
    bool pauseOnBackground = false;
    std::string appId;
  } admob;
  struct AppLovinFacts {
    bool initialized = false;
    std::string sdkKey;
    std::string listener;
    std::shared_ptr<Slot> interstitial, rewarded;
  } applovin;
  struct ThirdNetFacts {
    bool initialized = false;
    bool testMode = false;
    std::string gameId;
    std::map<std::string, std::shared_ptr<Slot>> placements;
  } thirdnet;

  // Makes a new slot part of the current process state.
  void Adopt(const std::shared_ptr<Slot>& slot);
  bool Owns(const Slot& s) const { return s.stamp == stamp && !s.destroyed; }

  // Starts a load of an idle slot; a loading or loaded slot is left as it is. Every call counts as
  // a request.
  void Load(const std::shared_ptr<Slot>& slot);
  // Puts a loaded slot's ad on screen and uses it up. Started: opening events are posted.
  // FailsLater: the ad is used up and its failure is posted. NotLoaded, Busy: nothing changed;
  // the caller reports the failure the way its SDK does.
  ShowStart Show(const std::shared_ptr<Slot>& slot);
  void CountShown(Network n, Format f) { ++shownCounts[std::size_t(n)][std::size_t(f)]; }
  const FormatConfig& Config(const Slot& s) const { return config.at(s.network, s.format); }

  // Queues a callback for the next delivery; dropped if `from` is destroyed or of an earlier
  // process state by then. `what` names it in the log when it throws.
  void Post(std::shared_ptr<Slot> from, std::string what, std::function<void()> fn);
  void SendAppLovin(std::string text);

  void Tick(float dt);
  void ForceReady(Network n, Format f);
  void ForceEmpty(Network n, Format f);
  void EndShown(Outcome outcome);
  void Reset();

  template <typename F>
  void ForEachLive(Network n, Format f, F&& fn) {
    for (auto& w : registry_)
      if (auto s = w.lock(); s && s->network == n && s->format == f && Owns(*s)) fn(s);
  }
  template <typename F>
  void ForEachLive(F&& fn) const {
    for (auto& w : registry_)
      if (auto s = w.lock(); s && Owns(*s)) fn(*s);
  }

 private:
  struct Queued {
    std::shared_ptr<Slot> from;
    std::string what;
    std::function<void()> fn;
  };

  void Resolve(const std::shared_ptr<Slot>& slot);
  bool Chance(double p);
  Outcome TakeOutcome(Network n, Format f);

  std::vector<std::weak_ptr<Slot>> registry_;
  std::vector<std::shared_ptr<Slot>> loading_;
  std::vector<Queued> queue_;
};

// The state of the installed hub; throws std::logic_error when none is installed.
AdsState& Live();
// Null when no hub is installed.
AdsState* LiveOrNull();

}  // namespace platform::sdk::detail
