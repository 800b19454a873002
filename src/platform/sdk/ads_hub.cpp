/*
 * Simulates the ad networks on one clock: a slot goes from idle through loading to loaded, is used
 * up by a show, and reports each step through its virtual hooks. AdsHub is a thin shell over
 * AdsState, which holds the load list, the ad on screen and the callback queue. Tick works in a
 * fixed order, loads, then the shown ad, then the queue, so callbacks posted by the first two
 * steps go out in the same Tick. A stamp ties slots to one process state, and Reset cuts older
 * ones off by changing it.
 */
#include "platform/sdk/ads_hub.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/engine/log.h"
#include "platform/sdk/ads_state.h"

namespace platform::sdk {
namespace detail {
namespace {
// Stamps are unique across hubs and relaunches, so an object made under one never acts under another.
std::uint64_t NextStamp() {
  // Counting starts at 1, so a slot that was never adopted, with stamp 0, belongs to no state.
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

// A load that finishes a hair after the frame it was due in would cost a whole extra frame.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

AdsState::AdsState(AdsConfig cfg, std::uint32_t seed) : config(std::move(cfg)), rng(seed), stamp(NextStamp()) {}

// The registry holds weak pointers and so keeps no slot alive; expired entries are swept out here,
// whenever a new slot joins.
void AdsState::Adopt(const std::shared_ptr<Slot>& slot) {
  std::erase_if(registry_, [](const std::weak_ptr<Slot>& w) { return w.expired(); });
  slot->stamp = stamp;
  registry_.push_back(slot);
}

void AdsState::Load(const std::shared_ptr<Slot>& slot) {
  if (!Owns(*slot)) return;
  ++requestedCounts[std::size_t(slot->network)][std::size_t(slot->format)];
  if (slot->state != LoadState::Idle) return;
  slot->state = LoadState::Loading;
  const bool forced = force[std::size_t(slot->network)][std::size_t(slot->format)] != Force::None;
  // Even a forced load goes through the load list, so its result comes from the next Tick and not
  // from inside this call.
  slot->loadLeft = forced ? 0.f : Config(*slot).loadDelay;
  // A slot can still be listed from an earlier load, for example when ForceReady filled it early
  // and it was shown and loaded again before a Tick. A second entry would take dt off twice.
  if (!slot->inLoadList) {
    slot->inLoadList = true;
    loading_.push_back(slot);
  }
}

ShowStart AdsState::Show(const std::shared_ptr<Slot>& slot) {
  if (showing) return ShowStart::Busy;
  if (!Owns(*slot) || slot->state != LoadState::Loaded) return ShowStart::NotLoaded;
  slot->state = LoadState::Idle;
  // Taken only after the Busy and NotLoaded checks, so a refused show does not use up a scripted
  // outcome.
  const Outcome outcome = TakeOutcome(slot->network, slot->format);
  if (outcome == Outcome::Failed) {
    slot->OnShowFailed(*this, AdError{1, "The ad could not be played."});
    return ShowStart::FailsLater;
  }
  showing = Showing{slot, Config(*slot).showDuration, outcome};
  CountShown(slot->network, slot->format);
  slot->OnOpened(*this);
  return ShowStart::Started;
}

void AdsState::EndShown(Outcome outcome) {
  if (!showing) return;
  // The slot is moved out and the screen cleared before the hook runs, so OnEnded already sees no
  // ad showing.
  auto slot = std::move(showing->slot);
  showing.reset();
  slot->OnEnded(*this, outcome);
}

// The queued entry shares ownership of the slot, which therefore lives until delivery. A null
// `from` skips the ownership check and is dropped only by a relaunch.
void AdsState::Post(std::shared_ptr<Slot> from, std::string what, std::function<void()> fn) {
  queue_.push_back({std::move(from), std::move(what), std::move(fn)});
}

void AdsState::SendAppLovin(std::string text) {
  // The listener is looked up at delivery, as the SDK sends to whatever name is registered then.
  Post(nullptr, "AppLovin event " + text, [this, text] {
    if (!applovin.listener.empty() && appLovinSink) appLovinSink(applovin.listener, text);
  });
}

void AdsState::Tick(float dt) {
  // The list is taken over first because hooks called from Resolve may call Load, which appends to
  // loading_. Such a load starts counting down at the next Tick.
  auto due = std::move(loading_);
  loading_.clear();
  for (auto& slot : due) {
    slot->inLoadList = false;
    // Drops slots that were destroyed, or already filled by ForceReady, since they were listed.
    if (!Owns(*slot) || slot->state != LoadState::Loading) continue;
    slot->loadLeft -= dt;
    // With a delay of 1.0 and a dt of 0.25 the load resolves in the fourth Tick.
    if (slot->loadLeft > kTimeEpsilon) {
      if (!slot->inLoadList) {
        slot->inLoadList = true;
        loading_.push_back(slot);
      }
      continue;
    }
    Resolve(slot);
  }

  if (showing) {
    showing->left -= dt;
    if (showing->left <= kTimeEpsilon) EndShown(showing->outcome);
  }

  auto batch = std::move(queue_);
  queue_.clear();
  const std::uint64_t batchStamp = stamp;
  for (auto& q : batch) {
    if (stamp != batchStamp) break;  // a handler relaunched the process state
    if (q.from && !Owns(*q.from)) continue;
    // A throwing callback is logged and the rest of the batch still runs.
    try {
      q.fn();
    } catch (const std::exception& e) {
      Log::Exception("{}: {}", q.what, e.what());
    } catch (...) {
      Log::Exception("{}: unknown error", q.what);
    }
  }
}

// The state changes before the hook is called, so OnNoFill can ask for a new load at once. Forced
// results draw no random number and leave the seeded sequence where it was.
void AdsState::Resolve(const std::shared_ptr<Slot>& slot) {
  bool filled = false;
  switch (force[std::size_t(slot->network)][std::size_t(slot->format)]) {
    case Force::Ready: filled = true; break;
    case Force::Empty: filled = false; break;
    case Force::None: filled = Chance(Config(*slot).fill); break;
  }
  if (filled) {
    slot->state = LoadState::Loaded;
    slot->OnFilled(*this);
  } else {
    slot->state = LoadState::Idle;
    slot->OnNoFill(*this, AdError{3, "No fill."});
  }
}

bool AdsState::Chance(double p) {
  // Drawn by hand rather than with a distribution so a seed gives the same run on every library.
  const double u = double(rng() >> 5) * (1.0 / double(1u << 27));
  return u < p;
}

// The override belongs to the network, not the format: the first ad shown, whatever its format,
// consumes it.
Outcome AdsState::TakeOutcome(Network n, Format f) {
  auto& next = nextOutcome[std::size_t(n)];
  if (!next) return config.at(n, f).outcome;
  const Outcome o = *next;
  next.reset();
  return o;
}

void AdsState::ForceReady(Network n, Format f) {
  force[std::size_t(n)][std::size_t(f)] = Force::Ready;
  ForEachLive(n, f, [this](const std::shared_ptr<Slot>& s) {
    // Idle slots are filled too, not just loading ones; loaded slots are skipped so they raise no
    // second fill event.
    if (s->state == LoadState::Loaded || !s->FillsWhenForced()) return;
    s->state = LoadState::Loaded;
    s->OnFilled(*this);
  });
}

void AdsState::ForceEmpty(Network n, Format f) {
  force[std::size_t(n)][std::size_t(f)] = Force::Empty;
  ForEachLive(n, f, [](const std::shared_ptr<Slot>& s) {
    // A loaded ad vanishes without an event, while a load under way runs out of time and reports
    // no fill through Resolve at the next Tick.
    if (s->state == LoadState::Loaded)
      s->state = LoadState::Idle;
    else if (s->state == LoadState::Loading)
      s->loadLeft = 0;
  });
}

void AdsState::Reset() {
  // The new stamp alone disowns every existing slot, including those SDK objects still hold. The
  // shown ad is dropped without OnEnded.
  stamp = NextStamp();
  shownCounts = {};
  requestedCounts = {};
  showing.reset();
  admob = {};
  applovin = {};
  thirdnet = {};
  registry_.clear();
  for (auto& s : loading_) s->inLoadList = false;
  loading_.clear();
  queue_.clear();
}

AdsHub*& CurrentHub() {
  static AdsHub* hub = nullptr;
  return hub;
}

AdsState& Live() { return AdsHub::Get().state(); }

AdsState* LiveOrNull() {
  AdsHub* hub = CurrentHub();
  return hub ? &hub->state() : nullptr;
}

}  // namespace detail

AdsHub::AdsHub(AdsConfig config, std::uint32_t seed)
    : state_(std::make_unique<detail::AdsState>(std::move(config), seed)) {}

AdsHub::~AdsHub() {
  // Destroying a hub that has already been replaced leaves the installed one in place.
  if (detail::CurrentHub() == this) detail::CurrentHub() = nullptr;
}

AdsHub* AdsHub::Current() { return detail::CurrentHub(); }

AdsHub& AdsHub::Get() {
  if (!detail::CurrentHub()) throw std::logic_error("no ad service is installed (AdsHub::SetCurrent)");
  return *detail::CurrentHub();
}

void AdsHub::SetCurrent(AdsHub* hub) { detail::CurrentHub() = hub; }

const AdsConfig& AdsHub::config() const { return state_->config; }
// Loads under way keep their remaining delay and a shown ad its time and outcome, but the fill
// rate is read when a load resolves, so the new one applies to them.
void AdsHub::SetConfig(AdsConfig config) { state_->config = std::move(config); }
void AdsHub::SetSeed(std::uint32_t seed) { state_->rng.seed(seed); }
void AdsHub::SetDeviceScale(float scale) { state_->deviceScale = scale; }
void AdsHub::SetAppLovinSink(TextEventSink sink) { state_->appLovinSink = std::move(sink); }

void AdsHub::Tick(float unscaledDt) { state_->Tick(unscaledDt); }

bool AdsHub::showing() const { return state_->showing.has_value(); }

std::optional<ShownAd> AdsHub::shown() const {
  const auto& s = state_->showing;
  if (!s) return std::nullopt;
  return ShownAd{s->slot->network, s->slot->format, s->slot->unit, std::max(0.f, s->left), s->outcome};
}

std::vector<BannerInfo> AdsHub::visibleBanners() const {
  std::vector<BannerInfo> out;
  state_->ForEachLive([&out](const detail::Slot& s) {
    if (auto b = s.VisibleBanner()) out.push_back(std::move(*b));
  });
  return out;
}

int AdsHub::shownCount(Network n, Format f) const { return state_->shownCounts[std::size_t(n)][std::size_t(f)]; }
int AdsHub::requestedCount(Network n, Format f) const {
  return state_->requestedCounts[std::size_t(n)][std::size_t(f)];
}

void AdsHub::SkipShownAd() {
  if (!state_->showing) return;
  const Outcome o = state_->showing->outcome;
  // Only Finished turns into Skipped. Failed cannot occur here, because Show never puts such an ad
  // on screen.
  state_->EndShown(o == Outcome::Finished ? Outcome::Skipped : o);
}

void AdsHub::ClickShownAd() {
  if (state_->showing) state_->showing->slot->OnClicked(*state_);
}

void AdsHub::ClickBanner() {
  std::shared_ptr<detail::Slot> first;
  state_->ForEachLive(Network::AdMob, Format::Banner, [&first](const std::shared_ptr<detail::Slot>& s) {
    if (!first && s->VisibleBanner()) first = s;
  });
  // Called after the walk, so the hook does not run while the registry is being iterated.
  if (first) first->OnClicked(*state_);
}

void AdsHub::ForceReady(Network n, Format f) { state_->ForceReady(n, f); }
void AdsHub::ForceEmpty(Network n, Format f) { state_->ForceEmpty(n, f); }
void AdsHub::SetNextOutcome(Network n, Outcome o) { state_->nextOutcome[std::size_t(n)] = o; }

bool AdsHub::ForceReady(std::string_view network, std::string_view format) {
  auto n = ParseNetwork(network);
  auto f = ParseFormat(format);
  if (!n || !f) return false;
  ForceReady(*n, *f);
  return true;
}

bool AdsHub::ForceEmpty(std::string_view network, std::string_view format) {
  auto n = ParseNetwork(network);
  auto f = ParseFormat(format);
  if (!n || !f) return false;
  ForceEmpty(*n, *f);
  return true;
}

bool AdsHub::SetNextOutcome(std::string_view network, std::string_view outcome) {
  auto n = ParseNetwork(network);
  auto o = ParseOutcome(outcome);
  if (!n || !o) return false;
  SetNextOutcome(*n, *o);
  return true;
}

void AdsHub::ClearOverrides() {
  state_->force = {};
  state_->nextOutcome = {};
}

void AdsHub::DeliverAppLovinEvent(std::string text) { state_->SendAppLovin(std::move(text)); }

void AdsHub::ResetProcessState() { state_->Reset(); }

}  // namespace platform::sdk
