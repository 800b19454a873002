/*
 * Runs the daily claim from stored preferences and mirrors the result on the panel. The day and
 * the last claim time are read from the store on each query, not cached, so Refresh shows whatever
 * is stored at that moment. A button click reaches Claim through a listener held while the
 * component is enabled.
 */
#include "platform/packages/daily_rewards/daily_rewards.h"

#include "platform/services/prefs_store.h"
#include "platform/services/services.h"

namespace platform {

namespace {
// "YYYY-MM-DD" of a stored local time text.
std::string_view DateOf(std::string_view localIso) { return localIso.substr(0, 10); }
}  // namespace

int DailyRewards::nextDay() const {
  const int stored = Prefs().GetInt(nextDayKey(), 1);
  // Brings any stored number into 1..7, even a negative one: 8 gives 1, and 0 gives (-1 + 7) % 7 +
  // 1 = 7.
  return ((stored - 1) % kCycleDays + kCycleDays) % kCycleDays + 1;
}

std::optional<WallClock::TimePoint> DailyRewards::lastClaim() const {
  return ParseLocalIso(Prefs().GetString(lastClaimKey()));
}

bool DailyRewards::CanClaim() const {
  const std::string last = Prefs().GetString(lastClaimKey());
  // Unreadable text counts as no claim, so a damaged entry cannot block rewards for good.
  if (!ParseLocalIso(last)) return true;
  const std::string now = FormatLocalIso(WallClock::Get().Now());
  // Zero-padded year-month-day text sorts in date order, so comparing strings is enough. Both
  // strings are named locals because DateOf returns views into them.
  return DateOf(now) > DateOf(last);
}

bool DailyRewards::Claim() {
  if (!CanClaim()) return false;
  // Read before the key is overwritten, since this is the day being paid. Paying day 7 stores 7 %
  // 7 + 1 = 1.
  const int day = nextDay();
  PrefsStore& prefs = Prefs();
  prefs.SetInt(nextDayKey(), day % kCycleDays + 1);
  prefs.SetString(lastClaimKey(), FormatLocalIso(WallClock::Get().Now()));
  Log::Info("Daily reward of day {} claimed", day);
  Refresh();
  OnClaimed(day);
  onClaimPrize.Invoke(day);
  return true;
}

DailyRewardState DailyRewards::StateOf(int day) const {
  const int next = nextDay();
  if (CanClaim()) {
    // With day 4 claimable, days 1 to 3 are claimed, 4 is today and 5 to 7 are locked.
    if (day < next) return DailyRewardState::Claimed;
    return day == next ? DailyRewardState::Today : DailyRewardState::Locked;
  }
  // Claimed today: up to the day just paid counts as claimed, including the whole week on the
  // day the cycle wraps.
  const int paid = next == 1 ? kCycleDays : next - 1;
  return day <= paid ? DailyRewardState::Claimed : DailyRewardState::Locked;
}

void DailyRewards::Refresh() {
  for (size_t i = 0; i < days.size(); ++i) {
    const DailyRewardState s = StateOf(int(i) + 1);
    auto show = [](const Ref<SceneObject>& o, bool on) {
      if (auto* obj = o.get()) obj->SetActive(on);
    };
    show(days[i].claimed, s == DailyRewardState::Claimed);
    show(days[i].today, s == DailyRewardState::Today);
    show(days[i].locked, s == DailyRewardState::Locked);
  }
  if (auto* b = claimButton.get()) b->interactable = CanClaim();
}

void DailyRewards::ShowPanel() {
  if (auto* p = panel.get()) p->SetActive(true);
  Refresh();
}

void DailyRewards::HidePanel() {
  if (auto* p = panel.get()) p->SetActive(false);
}

void DailyRewards::ListenToClaimButton() {
  Button* b = claimButton.get();
  // OnEnable and OnStart both come here; without this test one click would call Claim twice.
  if (listenedButton_.get() == b) return;
  StopListening();
  if (!b) return;
  listenedButton_ = b;
  listener_ = b->onClick.AddListener([this] { Claim(); });
}

void DailyRewards::StopListening() {
  // The listener captures this, so it must be removed on disable. A button that no longer exists
  // is skipped.
  if (auto* b = listenedButton_.get()) b->onClick.RemoveListener(listener_);
  listenedButton_ = nullptr;
  listener_ = 0;
}

void DailyRewards::OnEnable() { ListenToClaimButton(); }
void DailyRewards::OnDisable() { StopListening(); }

void DailyRewards::OnStart() {
  ListenToClaimButton();
  Refresh();
  if (showOnStart && CanClaim()) ShowPanel();
}

void RegisterDailyRewardsTypes() {
  TypeRegistry::Register<DailyRewardDay>("DailyRewardDay");
  TypeRegistry::Register<DailyRewards>("DailyRewards");
}

}  // namespace platform
