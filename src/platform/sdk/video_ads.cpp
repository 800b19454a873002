/*
 * Keeps one slot per configured placement stocked with an ad. Initialize builds the slots from the
 * config and starts their first loads; after that OnNoFill asks again when a load fails, and Show
 * asks for the next ad as soon as it has started one. The caller's callback waits in the slot
 * during the show and is posted to the event queue by Report when the show ends or fails. Shows
 * refused up front answer inside Show instead.
 */
#include "platform/sdk/video_ads.h"

#include "platform/sdk/ads_state.h"

namespace platform::sdk {
namespace detail {
namespace {

class PlacementSlot final : public Slot {
 public:
  PlacementSlot(Format f, std::string placement) : Slot(Network::ThirdNet, f, std::move(placement)) {}

  std::function<void(ShowResult)> resultCallback;  // of the show in progress

  // The SDK keeps trying until the placement has an ad.
  void OnNoFill(AdsState& st, const AdError&) override { st.Load(shared_from_this()); }
  void OnEnded(AdsState& st, Outcome o) override {
    Report(st, o == Outcome::Finished ? ShowResult::Finished : ShowResult::Skipped);
  }
  void OnShowFailed(AdsState& st, const AdError&) override { Report(st, ShowResult::Failed); }

  void Report(AdsState& st, ShowResult r) {
    // The callback leaves the slot before it is posted, so one show answers at most once. A
    // moved-from std::function has an unspecified value, hence the explicit reset.
    auto cb = std::move(resultCallback);
    resultCallback = nullptr;
    if (cb) st.Post(shared_from_this(), "third network show result", [cb, r] { cb(r); });
  }
};

// Returns a borrowed pointer; the map keeps the ownership. The map is filled by Initialize, so
// before that a lookup gives null and callers treat the placement as unknown. The cast relies on
// Initialize storing PlacementSlot objects.
PlacementSlot* Find(AdsState& st, const std::string& placementId) {
  auto it = st.thirdnet.placements.find(placementId);
  return it == st.thirdnet.placements.end() ? nullptr : static_cast<PlacementSlot*>(it->second.get());
}

const std::string& DefaultPlacement() { return Live().config.thirdNetDefaultPlacement; }

}  // namespace
}  // namespace detail

void VideoAds::Initialize(const std::string& gameId, bool testMode) {
  detail::AdsState& st = detail::Live();
  auto& t = st.thirdnet;
  // A second call changes nothing, so the first game id and test mode stay in force.
  if (t.initialized) return;
  t.initialized = true;
  t.gameId = gameId;
  t.testMode = testMode;
  for (const auto& [placement, format] : st.config.thirdNetPlacements) {
    auto slot = std::make_shared<detail::PlacementSlot>(format, placement);
    st.Adopt(slot);
    t.placements[placement] = slot;
    st.Load(slot);
  }
}

bool VideoAds::IsInitialized() {
  auto* st = detail::LiveOrNull();
  return st && st->thirdnet.initialized;
}

const std::string& VideoAds::GameId() { return detail::Live().thirdnet.gameId; }
bool VideoAds::TestMode() { return detail::Live().thirdnet.testMode; }

bool VideoAds::IsReady() { return IsReady(detail::DefaultPlacement()); }

bool VideoAds::IsReady(const std::string& placementId) {
  auto* st = detail::LiveOrNull();
  if (!st) return false;
  auto* slot = detail::Find(*st, placementId);
  return slot && slot->state == detail::LoadState::Loaded;
}

void VideoAds::Show() { Show(detail::DefaultPlacement(), nullptr); }
void VideoAds::Show(const std::string& placementId) { Show(placementId, nullptr); }

void VideoAds::Show(const std::string& placementId, std::function<void(ShowResult)> resultCallback) {
  detail::AdsState& st = detail::Live();
  auto* slot = detail::Find(st, placementId);
  if (!slot) {
    if (resultCallback) resultCallback(ShowResult::Failed);
    return;
  }
  auto self = slot->shared_from_this();
  // Both conditions are tested before the callback is stored. Otherwise a second Show of the
  // placement on screen would overwrite the callback of the first, and a refused show would leave
  // its callback waiting, as the result of st.Show is not looked at.
  if (st.showing || slot->state != detail::LoadState::Loaded) {
    if (resultCallback) resultCallback(ShowResult::Failed);
    return;
  }
  slot->resultCallback = std::move(resultCallback);
  st.Show(self);
  st.Load(self);
}

const char* ToString(ShowResult r) {
  switch (r) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
  }
  return "?";
}

}  // namespace platform::sdk
