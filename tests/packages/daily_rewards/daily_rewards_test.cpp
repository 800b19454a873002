/*
 * Takes the daily rewards through claims on a wall clock that the tests set by hand, from a single
 * claim up to a full week. The base fixture connects a prefs store and the clock before it makes
 * the engine, and a listener writes each paid day into `claims`, which most checks read. State
 * passes from one component to the next through the store alone. A second fixture adds a panel
 * with a button and day markers and reads the markers back as a string of letters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/packages/daily_rewards/daily_rewards.h"
#include "platform/services/prefs_store.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"

using namespace platform;

namespace {

// Takes the claim event through a scene-data binding.
struct DayRecorder final : Component {
  std::vector<int> days;
  void Record(int day) { days.push_back(day); }
  static void Describe(TypeInfo<DayRecorder>& t) { t.method("Record", &DayRecorder::Record); }
};

// A game's own addition, through the hook.
struct GameRewards final : DailyRewards {
  // Days start at 1, so 0 means that the hook was not called.
  int lastHooked = 0;
  static void Describe(TypeInfo<GameRewards>& t) { t.base<DailyRewards>(); }
  void OnClaimed(int day) override { lastHooked = day; }
};

class DailyRewardsTest : public ::testing::Test {
 protected:
  // The order matters: old process-wide state is cleared before the types are registered, and
  // services and clock are in place before the engine exists. The tests start at nine in the
  // morning of 10 March unless they set another time.
  DailyRewardsTest() {
    ProcessStaticBase::ResetAll();
    RegisterUiTypes();
    RegisterDailyRewardsTypes();
    TypeRegistry::Register<DayRecorder>("DayRecorder");
    TypeRegistry::Register<GameRewards>("GameRewards");
    services_.prefs = &store_;
    SetServices(&services_);
    SetClock("2024-03-10T09:00:00");
    engine_ = std::make_unique<Engine>();
  }
  ~DailyRewardsTest() override {
    // The engine goes first, while its components can still reach the services. Then the pointer
    // to the services, which die with this fixture, is withdrawn, and the manual time is dropped
    // so that it does not leak into the next test.
    engine_.reset();
    SetServices(nullptr);
    WallClock::Get().Reset();
  }

  static void SetClock(const char* localIso) {
    auto t = ParseLocalIso(localIso);
    // Guards the dereference below. In a helper this ends only the helper: the calling test goes
    // on with the clock as it was.
    ASSERT_TRUE(t);
    WallClock::Get().UseManualTime(*t);
  }

  // A component whose claims are written down in `claims`.
  template <typename T = DailyRewards>
  T* Make() {
    // showOnStart is turned off because these objects have no panel to open. The engine owns the
    // component, so the pointer is good only while the engine lives.
    auto* r = engine_->CreateObject("DailyRewards")->AddComponent<T>();
    r->showOnStart = false;
    r->onClaimPrize.AddListener([this](int day) { claims.push_back(day); });
    return r;
  }

  PrefsStore store_;
  PlatformServices services_;
  std::unique_ptr<Engine> engine_;
  std::vector<int> claims;
};

TEST_F(DailyRewardsTest, OneClaimPerCalendarDay) {
  SetClock("2024-03-10T23:50:00");
  auto* rewards = Make();
  EXPECT_TRUE(rewards->Claim());
  EXPECT_EQ(claims, std::vector<int>{1});
  EXPECT_EQ(store_.GetString(rewards->lastClaimKey()), "2024-03-10T23:50:00");

  SetClock("2024-03-10T23:59:59");
  // Almost ten minutes later but still the same date: refused, and the listener is not called
  // again.
  EXPECT_FALSE(rewards->Claim());
  EXPECT_EQ(claims, std::vector<int>{1});

  // Twenty minutes after the first claim, but on the next date.
  SetClock("2024-03-11T00:10:00");
  EXPECT_TRUE(rewards->Claim());
  EXPECT_EQ(claims, (std::vector<int>{1, 2}));
}

TEST_F(DailyRewardsTest, EighthClaimWrapsToDayOne) {
  auto* rewards = Make();
  auto t = *ParseLocalIso("2024-03-10T12:00:00");
  // Steps of 24 hours from noon put each claim on a new date. The eighth, with i = 7, pays day 1
  // again, which leaves day 2 as the next one.
  for (int i = 0; i < 8; ++i) {
    WallClock::Get().UseManualTime(t + std::chrono::hours(24 * i));
    ASSERT_TRUE(rewards->Claim()) << "claim " << i + 1;
  }
  EXPECT_EQ(claims, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1}));
  EXPECT_EQ(rewards->nextDay(), 2);
}

TEST_F(DailyRewardsTest, StateIsKeptInTheStoreForTheNextComponent) {
  Make()->Claim();
  SetClock("2024-03-11T08:00:00");
  // A second component on the same store, with nothing handed over from the first. It must find
  // both the next day and the time of the last claim there.
  auto* again = Make();
  EXPECT_EQ(again->nextDay(), 2);
  EXPECT_TRUE(again->CanClaim());
  EXPECT_EQ(again->lastClaim(), ParseLocalIso("2024-03-10T09:00:00"));
  EXPECT_TRUE(again->Claim());
  EXPECT_EQ(claims, (std::vector<int>{1, 2}));
}

TEST_F(DailyRewardsTest, ClockPutBackBeforeTheLastClaimWaits) {
  auto* rewards = Make();
  rewards->Claim();
  // Two days before the last claim. A date that merely differs is not enough; it has to be a later
  // one.
  SetClock("2024-03-08T09:00:00");
  EXPECT_FALSE(rewards->CanClaim());
}

TEST_F(DailyRewardsTest, UnreadableStoredStateStartsAFreshCycle) {
  // A time that cannot be parsed counts as no claim at all, so a claim is due at once. The day is
  // wrapped, not reset: 9 - 7 = 2.
  store_.SetString("DailyRewards.LastClaim", "yesterday");
  store_.SetInt("DailyRewards.NextDay", 9);
  auto* rewards = Make();
  EXPECT_TRUE(rewards->CanClaim());
  EXPECT_EQ(rewards->nextDay(), 2);  // 9 read around the week
}

TEST_F(DailyRewardsTest, EventReachesSceneBindingsCodeListenersAndTheHook) {
  auto* rewards = Make<GameRewards>();
  auto* recorderObject = engine_->CreateObject("Menu");
  auto* recorder = recorderObject->AddComponent<DayRecorder>();
  UiBinding binding;
  // The binding finds its receiver by names, so these strings must match those used when the type
  // and its method were registered.
  binding.target = recorderObject;
  binding.component = "DayRecorder";
  binding.method = "Record";
  rewards->onClaimPrize.AddBinding(binding);

  rewards->Claim();
  EXPECT_EQ(recorder->days, std::vector<int>{1});
  EXPECT_EQ(claims, std::vector<int>{1});
  EXPECT_EQ(rewards->lastHooked, 1);
}

// Panel with a claim button and three markers per day.
class DailyRewardsPanelTest : public DailyRewardsTest {
 protected:
  DailyRewardsPanelTest() {
    auto* root = engine_->CreateObject("Rewards");
    panel = engine_->CreateObject("Panel", &root->transform());
    // Closed at first, so that a test can see it open. The rewards component sits on the parent,
    // which stays active and can therefore run and open the panel.
    panel->SetActive(false);
    button = engine_->CreateObject("Claim", &panel->transform())->AddComponent<Button>();
    // showOnStart keeps its default here, unlike in Make, since opening by itself is what is
    // tested. The fields below are filled in before the first frame runs.
    rewards = root->AddComponent<DailyRewards>();
    rewards->panel = panel;
    rewards->claimButton = button;
    for (int d = 1; d <= DailyRewards::kCycleDays; ++d) {
      auto* day = engine_->CreateObject("Day" + std::to_string(d), &panel->transform());
      DailyRewardDay look;
      look.claimed = engine_->CreateObject("Claimed", &day->transform());
      look.today = engine_->CreateObject("Today", &day->transform());
      look.locked = engine_->CreateObject("Locked", &day->transform());
      rewards->days.push_back(look);
    }
    rewards->onClaimPrize.AddListener([this](int day) { claims.push_back(day); });
  }

  // One letter a day: claimed, today or locked, and '?' if no marker is on. It reads each marker's
  // own switch, so it works while the panel is closed too. If two markers were on, the first in
  // that order would hide the other.
  std::string States() {
    std::string s;
    for (auto& d : rewards->days)
      s += d.claimed->activeSelf() ? 'C' : d.today->activeSelf() ? 'T' : d.locked->activeSelf() ? 'L' : '?';
    return s;
  }

  SceneObject* panel = nullptr;
  Button* button = nullptr;
  DailyRewards* rewards = nullptr;
};

TEST_F(DailyRewardsPanelTest, OpensAtStartWhenAClaimIsDueAndShowsEachDay) {
  engine_->Frame(1.0 / 60);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(States(), "TLLLLLL");
  EXPECT_TRUE(button->interactable);

  // Claims through the button. Day 2 stays locked until the date changes, although it is already
  // the next day to be paid.
  EXPECT_TRUE(button->Press());
  EXPECT_EQ(claims, std::vector<int>{1});
  EXPECT_EQ(States(), "CLLLLLL");
  EXPECT_FALSE(button->interactable);

  SetClock("2024-03-11T09:00:00");
  rewards->ShowPanel();
  EXPECT_EQ(States(), "CTLLLLL");
  EXPECT_TRUE(button->interactable);
}

TEST_F(DailyRewardsPanelTest, WholeWeekShowsClaimedOnTheDayItEnds) {
  // The last day of the cycle is due, with the previous claim on the day before. After it the next
  // day is 1 again, yet the week must stay shown as claimed until the date changes; only then do
  // the markers start over.
  store_.SetInt("DailyRewards.NextDay", 7);
  store_.SetString("DailyRewards.LastClaim", "2024-03-09T09:00:00");
  rewards->Claim();
  EXPECT_EQ(claims, std::vector<int>{7});
  EXPECT_EQ(States(), "CCCCCCC");

  SetClock("2024-03-11T09:00:00");
  rewards->Refresh();
  EXPECT_EQ(States(), "TLLLLLL");
}

TEST_F(DailyRewardsPanelTest, StaysClosedWhenNothingIsDue) {
  // An hour before the fixture's clock, on the same date, so the first frame must leave the panel
  // closed.
  store_.SetString("DailyRewards.LastClaim", "2024-03-10T08:00:00");
  engine_->Frame(1.0 / 60);
  EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
