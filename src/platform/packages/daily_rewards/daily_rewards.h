// DailyRewards: a seven-day reward cycle. One claim is allowed per calendar day of the local
// wall clock; each claim raises `onClaimPrize` with the day it pays (1 to 7, then 1 again). The
// component keeps its own state in the profile store, under "<storeKey>.NextDay" (the day the
// next claim pays) and "<storeKey>.LastClaim" (local time of the last claim,
// "YYYY-MM-DDTHH:MM:SS"), and shows its panel: the claim button, interactable only while a
// claim is allowed, and each day as claimed, today or locked.
//
// Games add their own reaction by listening to `onClaimPrize`, or by deriving from this class
// (describe the base with t.base<DailyRewards>() and override OnClaimed).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/services/wall_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_event.h"

namespace platform {

SB_ENUM(DailyRewardState, Claimed, Today, Locked)

// The look of one day on the panel: the marker of its current state is shown, the others hidden.
struct DailyRewardDay {
  Ref<SceneObject> claimed;
  Ref<SceneObject> today;
  Ref<SceneObject> locked;

  static void Describe(TypeInfo<DailyRewardDay>& t) {
    t.field("claimed", &DailyRewardDay::claimed)
        .field("today", &DailyRewardDay::today)
        .field("locked", &DailyRewardDay::locked);
  }
};

class DailyRewards : public Component {
 public:
  static constexpr int kCycleDays = 7;

  std::string storeKey = "DailyRewards";
  Ref<SceneObject> panel;
  Ref<Button> claimButton;           // its clicks claim; no scene-data binding needed
  std::vector<DailyRewardDay> days;  // entry i shows day i + 1
  bool showOnStart = true;           // open the panel at start when a claim is allowed
  UiEventT<int> onClaimPrize;        // the claimed day, 1-based

  static void Describe(TypeInfo<DailyRewards>& t) {
    t.field("storeKey", &DailyRewards::storeKey)
        .field("panel", &DailyRewards::panel)
        .field("claimButton", &DailyRewards::claimButton)
        .field("days", &DailyRewards::days)
        .field("showOnStart", &DailyRewards::showOnStart)
        .field("onClaimPrize", &DailyRewards::onClaimPrize)
        .method("Claim", &DailyRewards::Claim)
        .method("ShowPanel", &DailyRewards::ShowPanel)
        .method("HidePanel", &DailyRewards::HidePanel)
        .method("Refresh", &DailyRewards::Refresh);
  }

  // The day the next claim pays, 1 to 7.
  int nextDay() const;
  // Local time of the last claim; none before the first (or when the stored text is unreadable).
  std::optional<WallClock::TimePoint> lastClaim() const;
  // Allowed when no claim was made yet or the local date is later than that of the last claim. A
  // clock put back before the last claim's date therefore waits until that date has passed.
  bool CanClaim() const;
  // Stores the claim, raises the event and refreshes the panel; false (nothing changes) when a
  // claim is not allowed now.
  bool Claim();
  DailyRewardState StateOf(int day) const;  // day 1 to 7

  void ShowPanel();
  void HidePanel();
  // Day markers and the claim button as the state is now.
  void Refresh();

  std::string nextDayKey() const { return storeKey + ".NextDay"; }
  std::string lastClaimKey() const { return storeKey + ".LastClaim"; }

 protected:
  // Runs after the state is stored and the panel refreshed, before the event's bindings and
  // listeners.
  virtual void OnClaimed(int /*day*/) {}

  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;

 private:
  // Follows `claimButton`, which scene data or code may set after enabling.
  void ListenToClaimButton();
  void StopListening();

  Ref<Button> listenedButton_;
  UiEvent::ListenerId listener_ = 0;
};

// Registers the daily-rewards component and its record under their scene-data names.
void RegisterDailyRewardsTypes();
}  // namespace platform
