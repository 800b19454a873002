/*
 * Implements the ad objects as handles over slots. Each banner, full-screen ad or native loader
 * builds a slot with Make, which hands it to the live state, and binds its public event references
 * to the events stored in that slot. LoadAd and Show reach the state only for a slot that state
 * owns. The state answers through the slot's On... overrides, which queue events with Raise
 * instead of running handlers inside the call. Banners and native ads are also counted as shown
 * here, at most once per fill or per ad.
 */
#include "platform/sdk/mobile_ads.h"

#include <algorithm>
#include <type_traits>

#include "platform/sdk/ads_state.h"

namespace platform::sdk {
namespace detail {
namespace {
// Queues an SDK event of `self`. The queue holds `self`, so the handlers outlive a dropped object.
template <typename... A>
void Raise(AdsState& st, Slot& self, const char* name, Event<A...>& ev, std::type_identity_t<A>... args) {
  // The lambda copies args but refers to ev, which is a member of self, so the pointer from
  // shared_from_this is what keeps that reference valid. Copying matters for an AdError or Reward
  // passed as a temporary, which is gone before the queued event runs. The parameter pack is taken
  // from the event's type alone, so arguments convert to what its handlers expect.
  st.Post(self.shared_from_this(), std::string("AdMob ") + name, [&ev, args...] { ev.Invoke(args...); });
}
}  // namespace

class FullScreenSlot final : public Slot {
 public:
  using Slot::Slot;

  Event<> onLoaded, onOpening, onClosed, onLeaving;
  Event<const AdError&> onFailedToLoad, onFailedToShow;
  Event<const Reward&> onEarned;

  void OnFilled(AdsState& st) override { Raise(st, *this, "OnAdLoaded", onLoaded); }
  void OnNoFill(AdsState& st, const AdError& e) override { Raise(st, *this, "OnAdFailedToLoad", onFailedToLoad, e); }
  void OnOpened(AdsState& st) override { Raise(st, *this, "OnAdOpening", onOpening); }
  void OnEnded(AdsState& st, Outcome o) override {
    // The order of the two Raise calls is the order handlers see: reward first, then close. A
    // rewarded ad with another outcome, or an interstitial, queues just OnAdClosed.
    if (format == Format::Rewarded && o == Outcome::Finished) {
      const auto& c = st.Config(*this);
      Raise(st, *this, "OnUserEarnedReward", onEarned, Reward{c.rewardType, double(c.rewardAmount)});
    }
    Raise(st, *this, "OnAdClosed", onClosed);
  }
  void OnShowFailed(AdsState& st, const AdError& e) override {
    Raise(st, *this, "OnAdFailedToShow", onFailedToShow, e);
  }
  void OnClicked(AdsState& st) override {
    if (format == Format::Interstitial) Raise(st, *this, "OnAdLeavingApplication", onLeaving);
  }
};

class BannerSlot final : public Slot {
 public:
  BannerSlot(std::string unitId, AdSize s, AdPosition p)
      : Slot(Network::AdMob, Format::Banner, std::move(unitId)), size(s), position(p) {}

  AdSize size;
  AdPosition position;
  bool hidden = false;
  // Cleared by each fill and set by the first count after it. Hiding and showing the same banner
  // again therefore adds nothing, while a refill counts once more.
  bool countedThisLoad = false;
  Event<> onLoaded, onOpening, onClosed, onLeaving;
  Event<const AdError&> onFailedToLoad;

  bool visible() const { return state == LoadState::Loaded && !hidden; }
  // Either a fill or a Show can make the banner visible, so both call this. A banner filled while
  // hidden counts at the later Show; one filled while not hidden counts during OnFilled.
  void CountIfVisible(AdsState& st) {
    if (visible() && !countedThisLoad) {
      countedThisLoad = true;
      st.CountShown(network, format);
    }
  }

  void OnFilled(AdsState& st) override {
    // Must come before CountIfVisible, or a refill of a banner already counted would be missed.
    // The check also needs state to be Loaded by now.
    countedThisLoad = false;
    CountIfVisible(st);
    Raise(st, *this, "OnAdLoaded", onLoaded);
  }
  void OnNoFill(AdsState& st, const AdError& e) override {
    Raise(st, *this, "banner OnAdFailedToLoad", onFailedToLoad, e);
  }
  // A tap opens the advertiser's page, leaves the app, and closes when the player comes back.
  void OnClicked(AdsState& st) override {
    Raise(st, *this, "OnAdOpening", onOpening);
    Raise(st, *this, "OnAdLeavingApplication", onLeaving);
    Raise(st, *this, "OnAdClosed", onClosed);
  }
  std::optional<BannerInfo> VisibleBanner() const override {
    if (!visible()) return std::nullopt;
    return BannerInfo{unit, size, position};
  }
};

class NativeLoaderSlot final : public Slot {
 public:
  explicit NativeLoaderSlot(std::string unitId) : Slot(Network::AdMob, Format::Native, std::move(unitId)) {}

  Event<const std::shared_ptr<NativeAd>&> onLoaded;
  Event<const AdError&> onFailedToLoad;

  bool FillsWhenForced() const override { return state == LoadState::Loading; }
  void OnFilled(AdsState& st) override {
    // The loader hands its ad over and is free for the next request.
    state = LoadState::Idle;
    auto ad = std::make_shared<NativeAd>(st.config.native);
    // Ties the ad to the state that delivered it. RegisterCallToActionObject compares this stamp
    // with the live state's before counting.
    ad->stamp_ = st.stamp;
    Raise(st, *this, "OnNativeAdLoaded", onLoaded, ad);
  }
  void OnNoFill(AdsState& st, const AdError& e) override {
    Raise(st, *this, "native OnAdFailedToLoad", onFailedToLoad, e);
  }
};

namespace {
template <typename S, typename... A>
std::shared_ptr<S> Make(A&&... args) {
  // The slot has to live in a shared_ptr from the start, because Raise calls shared_from_this on
  // it.
  auto slot = std::make_shared<S>(std::forward<A>(args)...);
  Live().Adopt(slot);
  return slot;
}

// Calls on an object of an earlier process state (or with no hub) do nothing.
AdsState* Owner(const Slot& s) {
  AdsState* st = LiveOrNull();
  return st && st->Owns(s) ? st : nullptr;
}

// Started and FailsLater need nothing more here. NotLoaded and Busy go through the slot's
// OnShowFailed, so the caller learns of them from a queued OnAdFailedToShow, not from a return
// value.
void ShowFullScreen(const std::shared_ptr<FullScreenSlot>& slot) {
  AdsState& st = Live();
  if (!st.Owns(*slot)) return;
  switch (st.Show(slot)) {
    case ShowStart::Started:
    case ShowStart::FailsLater: break;
    case ShowStart::NotLoaded: slot->OnShowFailed(st, AdError{0, "The ad is not ready to be shown."}); break;
    case ShowStart::Busy: slot->OnShowFailed(st, AdError{0, "Another ad is already showing."}); break;
  }
}
}  // namespace
}  // namespace detail

// ---- MobileAds ----

void MobileAds::SetiOSAppPauseOnBackground(bool pause) { detail::Live().admob.pauseOnBackground = pause; }

void MobileAds::Initialize(const std::string& appId) {
  auto& admob = detail::Live().admob;
  admob.initialized = true;
  admob.appId = appId;
}

bool MobileAds::IsInitialized() {
  auto* st = detail::LiveOrNull();
  return st && st->admob.initialized;
}

const std::string& MobileAds::AppId() { return detail::Live().admob.appId; }

float MobileAds::GetDeviceScale() {
  auto* st = detail::LiveOrNull();
  return st ? st->deviceScale : 1.0f;
}

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
  // The height is 15% of the width, cut to a whole number and held within 50..90. Width 320 gives
  // 48 and becomes 50, 400 gives 60, and 728 gives 109 and becomes 90. A width of kFullWidth (-1)
  // gives 0 and so also becomes 50.
  const int height = std::clamp(int(float(width) * 0.15f), 50, 90);
  return AdSize(width, height, Type::AnchoredAdaptive);
}

// ---- AdRequest ----

AdRequest::Builder& AdRequest::Builder::AddTestDevice(std::string deviceId) {
  testDevices_.push_back(std::move(deviceId));
  return *this;
}

// Copies the device list, so the builder can be used again and a later AddTestDevice leaves
// requests already built unchanged.
AdRequest AdRequest::Builder::Build() const {
  AdRequest r;
  r.testDevices_ = testDevices_;
  return r;
}

// ---- BannerView ----

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : slot_(detail::Make<detail::BannerSlot>(std::move(adUnitId), size, position)),
      OnAdLoaded(slot_->onLoaded),
      OnAdFailedToLoad(slot_->onFailedToLoad),
      OnAdOpening(slot_->onOpening),
      OnAdClosed(slot_->onClosed),
      OnAdLeavingApplication(slot_->onLeaving) {}

BannerView::~BannerView() = default;

void BannerView::LoadAd(const AdRequest&) {
  if (auto* st = detail::Owner(*slot_)) st->Load(slot_);
}

void BannerView::Show() {
  // Set even when nothing is loaded yet, so that a later fill makes the banner visible and counts
  // it at once. Counting now needs a live state that owns the slot.
  slot_->hidden = false;
  if (auto* st = detail::Owner(*slot_)) slot_->CountIfVisible(*st);
}

void BannerView::Hide() { slot_->hidden = true; }

void BannerView::Destroy() {
  // Going back to Idle makes IsLoaded, IsVisible and VisibleBanner report no banner straight away.
  // The slot itself stays allocated, so the event references and AdUnitId remain valid while the
  // view exists.
  slot_->destroyed = true;
  slot_->state = detail::LoadState::Idle;
}

// The owner check matters because a slot keeps its last state: after the live state is replaced,
// an old slot may still say Loaded, yet the answer here is false.
bool BannerView::IsLoaded() const { return detail::Owner(*slot_) && slot_->state == detail::LoadState::Loaded; }
bool BannerView::IsVisible() const { return detail::Owner(*slot_) && slot_->visible(); }
const std::string& BannerView::AdUnitId() const { return slot_->unit; }
AdSize BannerView::Size() const { return slot_->size; }
AdPosition BannerView::Position() const { return slot_->position; }

// ---- InterstitialAd, RewardedAd ----

detail::FullScreenAd::FullScreenAd(Format format, std::string adUnitId)
    : slot_(Make<FullScreenSlot>(Network::AdMob, format, std::move(adUnitId))),
      OnAdLoaded(slot_->onLoaded),
      OnAdFailedToLoad(slot_->onFailedToLoad),
      OnAdFailedToShow(slot_->onFailedToShow),
      OnAdOpening(slot_->onOpening),
      OnAdClosed(slot_->onClosed) {}

detail::FullScreenAd::~FullScreenAd() = default;

void detail::FullScreenAd::LoadAd(const AdRequest&) {
  if (auto* st = Owner(*slot_)) st->Load(slot_);
}
bool detail::FullScreenAd::IsLoaded() const { return Owner(*slot_) && slot_->state == LoadState::Loaded; }
void detail::FullScreenAd::Show() { ShowFullScreen(slot_); }
void detail::FullScreenAd::Destroy() {
  slot_->destroyed = true;
  slot_->state = LoadState::Idle;
}
const std::string& detail::FullScreenAd::AdUnitId() const { return slot_->unit; }

// The base class is constructed first, so slot_ already exists when the extra event reference is
// bound to it. RewardedAd relies on the same order.
InterstitialAd::InterstitialAd(std::string adUnitId)
    : FullScreenAd(Format::Interstitial, std::move(adUnitId)), OnAdLeavingApplication(slot_->onLeaving) {}

RewardedAd::RewardedAd(std::string adUnitId)
    : FullScreenAd(Format::Rewarded, std::move(adUnitId)), OnUserEarnedReward(slot_->onEarned) {}

// ---- NativeAd ----

NativeAd::NativeAd(const NativeContent& content)
    : headline_(content.headline),
      body_(content.body),
      callToAction_(content.callToAction),
      icon_{content.icon, {}},
      adChoicesLogo_{content.adChoicesLogo, {}} {
  // Just the asset name is filled in. The bytes stay empty, as they do for the icon and the
  // AdChoices logo.
  for (const auto& name : content.images) images_.push_back(AdImage{name, {}});
}

bool NativeAd::RegisterCallToActionObject(std::string objectName) {
  if (destroyed_) return false;
  callToActionObject_ = std::move(objectName);
  // A second registration replaces the object name but does not count again. The flag is set
  // before the stamp is compared, so an ad from another state is marked as counted without adding
  // to the live state's figures.
  if (!counted_) {
    counted_ = true;
    auto* st = detail::LiveOrNull();
    if (st && stamp_ == st->stamp) st->CountShown(Network::AdMob, Format::Native);
  }
  return true;
}

// ---- NativeAdLoader ----

NativeAdLoader::NativeAdLoader(std::string adUnitId)
    : slot_(detail::Make<detail::NativeLoaderSlot>(std::move(adUnitId))),
      OnNativeAdLoaded(slot_->onLoaded),
      OnAdFailedToLoad(slot_->onFailedToLoad) {}

NativeAdLoader::~NativeAdLoader() = default;

void NativeAdLoader::LoadAd(const AdRequest&) {
  if (auto* st = detail::Owner(*slot_)) st->Load(slot_);
}
const std::string& NativeAdLoader::AdUnitId() const { return slot_->unit; }

}  // namespace platform::sdk
