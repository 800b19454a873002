// Pause, restart, next and home; energy for coins or a video; the bonuses paid for rewarded videos;
// stickers; the rating prompt.
#include <gtest/gtest.h>

#include <functional>

#include "core/money.h"
#include "level/level_fixture.h"
#include "menus/main_menu.h"
#include "platform/input/input.h"
#include "platform/packages/painting/sticker_button.h"
#include "platform/sdk/ads_hub.h"
#include "platform/sdk/applovin.h"
#include "platform/sdk/video_ads.h"
#include "platform/services/device.h"
#include "platform/services/prefs_store.h"

using namespace game;

using testing_support::LevelFixture;
namespace sdk = platform::sdk;

namespace {

// Drives a GameManager through its public calls and checks what the player would see and keep:
// panels, time scale, coins, energy, toasts and reported events. SetUp runs the base fixture
// first, because the panels and texts are written into fields of the controller it makes; a
// derived fixture must likewise call this SetUp before adding its own pieces. Leaving the level is
// seen by GameManager::instance becoming empty and, in some tests, by "home" being the active
// scene. Rewards take two steps: a request stores a code in currentReward, and RewardUser pays by
// that code, so tests may set the code and grant directly, without a video.
class NavigationTest : public LevelFixture {
 protected:
  // With the menu scene loaded first, MakeSingletons picks up the profile, energy and sound that
  // exist there and creates just those that are absent.
  bool StartInHome() override { return true; }
  void SetUp() override {
    LevelFixture::SetUp();
    gm->gameplayPanel = Panel("GameplayPanel", true);
    Field<ObjectRef>("pausePanel") = Panel("PausePanel");
    Field<ObjectRef>("loadingPanel") = Panel("LoadingPanel");
    Field<ObjectRef>("adsCallerEnd") = Panel("AdsCallerEnd");
    Field<ObjectRef>("energyBarPanel") = Panel("EnergyBarPanel");
    Field<TextRef>("timerText") = BoxedText("TimerText", true);
    Field<TextRef>("coinsTextGameplay") = BoxedText("CoinsText", true);
    Field<TextRef>("energyText") = BoxedText("EnergyText", true);
    Field<ObjectRef>("energyAnim1") = Panel("EnergyAnim1");
    Field<ObjectRef>("energyAnim4") = Panel("EnergyAnim4");
    // Two separate sprite objects with no content: they are told apart by pointer, which is all
    // Lit needs.
    Field<std::shared_ptr<platform::Sprite>>("energyBarUp") = std::make_shared<platform::Sprite>();
    Field<std::shared_ptr<platform::Sprite>>("energyBarDown") = std::make_shared<platform::Sprite>();
    auto* bar = engine().CreateObject("EnergyBar");
    // Ten segments, one for each energy point up to the maximum of 10. All start on the "down"
    // sprite, so a segment found lit was lit by the controller.
    for (int i = 0; i < 10; ++i)
      engine().CreateObject("Segment" + std::to_string(i), &bar->transform())->AddComponent<platform::Image>()->sprite =
          Field<std::shared_ptr<platform::Sprite>>("energyBarDown");
    Field<TransformRef>("energyBar") = &bar->transform();
    // The templates are empty because no test here builds a level from them; their number matters,
    // as Next must stop at the last index.
    gm->levelsPrefabs = {platform::Template(), platform::Template(), platform::Template()};
    // Besides the chain, this puts a van in the scene, without which vehicleTransform and Body()
    // would have nothing to refer to.
    UseChain({MakeTask(TaskType::Park)});
  }
  // True when the segment holds the very sprite object stored in energyBarUp. Segments are counted
  // from 0, so with 6 points segments 0 to 5 are lit.
  bool Lit(int segment) {
    return Field<TransformRef>("energyBar")
               ->GetChild(size_t(segment))
               ->gameObject()
               .GetComponent<platform::Image>()
               ->sprite == Field<std::shared_ptr<platform::Sprite>>("energyBarUp");
  }
  // Ads of every network are made ready (or empty) the way the SDKs are started in the game.
  void StartNetworks() {
    sdk::VideoAds::Initialize("test-game", false);
    sdk::AppLovin::InitializeSdk();
  }
  // A key pressed for a frame and let go.
  void Key(const char* name) {
    // The frame after the release matters as much as the one after the press: it lets a second
    // call with the same name count as a new press.
    platform::Input::Current()->SetKey(name, true);
    Frames(1);
    platform::Input::Current()->SetKey(name, false);
    Frames(1);
  }
  // Fixes whether a rewarded video can be had from this one network. The networks are started
  // before the override is set, and the base TearDown clears it, since the ad state outlives a
  // single test.
  void ThirdNetRewarded(bool ready) {
    StartNetworks();
    if (ready)
      game->ads().ForceReady(sdk::Network::ThirdNet, sdk::Format::Rewarded);
    else
      game->ads().ForceEmpty(sdk::Network::ThirdNet, sdk::Format::Rewarded);
    Frames(1);
  }
};

// A full-screen ad stops the level under it as a phone does: no countdown, no physics, no input;
// the game's own time scale applies again when the ad closes (also one it set meanwhile).
TEST_F(NavigationTest, AFullScreenAdHoldsTheLevelUntilItCloses) {
  StartNetworks();
  game->ads().ForceReady(sdk::Network::ThirdNet, sdk::Format::Interstitial);
  Frames(1);
  gm->timeLeft = 90;
  // The countdown is started by hand, because the fixture's mode leaves the controller without a
  // running level.
  gm->timerCoroutine = gm->StartRoutine(gm->TimerCoroutine());
  Seconds(2.5);
  auto& input = *platform::Input::Current();
  input.SetKey("W", true);
  Frames(1);
  ASSERT_TRUE(input.KeyHeld("W"));

  // The running pass has to come first: the paused one ends with the time scale at 0, which would
  // stop the countdown the running pass expects to go on. W is held just before the first pass, so
  // its release is really put to the test there.
  for (bool pausedUnderTheAd : {false, true}) {
    SCOPED_TRACE(pausedUnderTheAd ? "paused under the ad" : "running");
    sdk::VideoAds::Show();
    Frames(2);  // the hold starts with the frame after the one that put the ad up
    ASSERT_TRUE(game->ads().showing());
    // Both values are read once the hold is in force, so the frames before it cannot count as time
    // lost under the ad.
    const int before = gm->timeLeft;
    const double gameTime = engine().time();
    EXPECT_EQ(engine().timeScale(), 0);
    EXPECT_FALSE(input.KeyHeld("W")) << "a key held when the ad came up is let go";
    // A key pressed while the ad is up must not reach the level either, which the loop below
    // checks on each frame.
    input.SetKey("Space", true);
    // The scale changes while the ad already holds it at 0. Closing must bring back this later
    // value, not the 1 that applied when the ad came up.
    if (pausedUnderTheAd) engine().SetTimeScale(0);  // as the pause button would
    // The limit of 3600 frames keeps an ad that does not close from hanging the test; the
    // assertion after the loop then reports it.
    for (int i = 0; i < 60 * 60 && game->ads().showing(); ++i) {
      Frames(1);
      EXPECT_FALSE(input.KeyHeld("Space"));
    }
    ASSERT_FALSE(game->ads().showing());
    EXPECT_EQ(gm->timeLeft, before);
    // Game time may move by a frame or so around the closing of the ad, hence a small tolerance
    // instead of equality.
    EXPECT_NEAR(engine().time(), gameTime, 1.0 / 30);
    Frames(1);
    EXPECT_EQ(engine().timeScale(), pausedUnderTheAd ? 0 : 1);
    // Two seconds are enough for at least one tick, which shows that the countdown survived the
    // hold and was not merely stopped.
    if (!pausedUnderTheAd) {
      Seconds(2);
      EXPECT_LT(gm->timeLeft, before);
    }
  }
}

TEST_F(NavigationTest, PauseHoldsTheCountdownAndTheVehicle) {
  gm->timeLeft = 90;
  gm->timerCoroutine = gm->StartRoutine(gm->TimerCoroutine());
  // Stopping half way between two ticks keeps the count below exact: 0.5 s into a second plus 1.05
  // s after Resume gives 1.55 s, which holds one tick and not two.
  Seconds(3.5);
  Body()->SetVelocity({0, 0, 4});
  // The velocity is read back from the body so that the exact comparison after Resume uses the
  // value the body really held. The van has no gravity, so nothing else should change it.
  platform::Vec3 saved = Body()->velocity();
  gm->Pause();
  EXPECT_EQ(engine().timeScale(), 0);
  EXPECT_TRUE(Active(Field<ObjectRef>("pausePanel")));
  EXPECT_FALSE(Active(gm->gameplayPanel));
  // The whole vehicle object is switched off during the pause, so its motion has to be carried
  // over to Resume.
  EXPECT_FALSE(gm->vehicleTransform->gameObject().activeSelf());
  int held = gm->timeLeft;
  // These are ten seconds of frames at time scale 0; a countdown running on real time would lose
  // seconds here.
  Seconds(10);
  EXPECT_EQ(gm->timeLeft, held);
  gm->Resume();
  EXPECT_EQ(engine().timeScale(), 1);
  EXPECT_TRUE(gm->vehicleTransform->gameObject().activeSelf());
  EXPECT_EQ(Body()->velocity(), saved);
  Seconds(1.05);
  EXPECT_EQ(gm->timeLeft, held - 1);
}

// What takes the level off the screen without its pause button: another window taking the
// focus, and the gamepad's Back button; neither pauses a level that is not being played.
TEST_F(NavigationTest, FocusLossAndThePadsBackButtonPauseOnlyAPlayedLevel) {
  // One way of leaving the level. The same action is run twice, once during play and once after
  // the end, with opposite results expected.
  struct Case {
    const char* what;
    std::function<void()> leave;
  };
  const Case cases[] = {
      {"focus lost",
       [&] {
         game->device().SetFocused(false);
         Frames(1);
         game->device().SetFocused(true);
       }},
      {"focus lost and back within one frame",
       [&] {
         // Focus is already back when the next frame runs, so a check of the current state once
         // per frame would see no change; the loss itself has to be remembered.
         game->device().SetFocused(false);
         game->device().SetFocused(true);
         Frames(1);
       }},
      {"pad Back", [&] { Key("Pause"); }},
  };
  for (const Case& c : cases) {
    // The previous case ends with the level over, which would keep this one from pausing.
    gm->isGameOver = false;
    c.leave();
    EXPECT_TRUE(Active(Field<ObjectRef>("pausePanel"))) << c.what;
    EXPECT_EQ(engine().timeScale(), 0) << c.what;
    // Back again does not resume: only the pause panel's own buttons and Escape do.
    Key("Pause");
    EXPECT_TRUE(Active(Field<ObjectRef>("pausePanel"))) << c.what;
    gm->Resume();
    Frames(1);
    // Over, the level stays on its result.
    gm->isGameOver = true;
    // The pause panel was closed by Resume above, so finding it open now could come only from this
    // second departure.
    c.leave();
    EXPECT_FALSE(Active(Field<ObjectRef>("pausePanel"))) << c.what << " after the end";
  }
}

TEST_F(NavigationTest, DeveloperKeysWorkOnlyWhenAskedFor) {
  ASSERT_FALSE(game->device().developerKeys());  // a player's game
  // Key also lets M go, so the press after the switch is a fresh one and not a key still held.
  Key("M");
  EXPECT_FALSE(gm->isGameOver);
  game->device().SetDeveloperKeys(true);
  Key("M");
  EXPECT_TRUE(gm->isGameOver);
}

TEST_F(NavigationTest, RestartWithoutEnergyOpensTheEnergyPanel) {
  energy->energyPoints = 0;
  gm->Restart();
  // Both calls are made on an empty energy store and share the checks below: neither may show the
  // loading panel or leave the level.
  gm->Next();
  EXPECT_TRUE(Active(Field<ObjectRef>("energyBarPanel")));
  EXPECT_FALSE(Active(Field<ObjectRef>("loadingPanel")));
  EXPECT_EQ(Events("level_restart"), 0);
  // Longer than the roughly two seconds a permitted restart takes to load the scene, so a load
  // that was merely delayed would show up.
  Seconds(3);
  EXPECT_TRUE(GameManager::instance.get());
}

// The energy panel takes the result panel's place (one home button on screen) and gives it back.
TEST_F(NavigationTest, TheEnergyPanelStandsInForTheResultPanelItWasOpenedFrom) {
  // Next is the way in from a won level and Restart from a lost one. Each pass installs new panels
  // with just the matching one open.
  for (bool won : {true, false}) {
    SCOPED_TRACE(won ? "complete panel" : "fail panel");
    Field<ObjectRef>("missionCompletePanel") = Panel("MissionCompletePanel", won);
    Field<ObjectRef>("missionFailPanel") = Panel("MissionFailPanel", !won);
    // A reference to the controller's own field, not to a panel picked by the test, so the checks
    // follow what the controller shows.
    const auto& result = won ? Field<ObjectRef>("missionCompletePanel") : Field<ObjectRef>("missionFailPanel");
    energy->energyPoints = 0;
    won ? gm->Next() : gm->Restart();
    EXPECT_TRUE(Active(Field<ObjectRef>("energyBarPanel")));
    EXPECT_FALSE(Active(result));
    gm->CloseEnergyBarPanel();
    EXPECT_FALSE(Active(Field<ObjectRef>("energyBarPanel")));
    EXPECT_TRUE(Active(result));
    // Closing must reopen the panel that was replaced; opening both result panels would pass the
    // check above but fail here.
    EXPECT_FALSE(Active(won ? Field<ObjectRef>("missionFailPanel") : Field<ObjectRef>("missionCompletePanel")));
  }
}

TEST_F(NavigationTest, RestartShowsTheLoadingPanelAndAnInterstitialFirst) {
  gm->currentLevel = 2;
  gm->Restart();
  EXPECT_EQ(std::get<int>(LastEvent("level_restart")["level_no"]), 2);
  EXPECT_TRUE(Active(Field<ObjectRef>("loadingPanel")));
  EXPECT_FALSE(Active(Field<ObjectRef>("adsCallerEnd")));
  // The steps are about a second apart: loading panel at once, the ad caller after one second, the
  // scene change after two. The extra 0.05 s carries the test just past the first step.
  Seconds(1.05);
  EXPECT_TRUE(Active(Field<ObjectRef>("adsCallerEnd")));
  Seconds(1);
  EXPECT_FALSE(GameManager::instance.get());
  EXPECT_EQ(engine().activeScene(), "home");
}

TEST_F(NavigationTest, RestartFromThePausePanelLoadsAtOnceWithoutReportOrInterstitial) {
  gm->Pause();
  // The pause leaves the time scale at 0, where a wait in game time would not end. One frame must
  // therefore do, in place of the two seconds of an ordinary restart.
  gm->Restart();
  Frames(1);
  EXPECT_FALSE(GameManager::instance.get());
  EXPECT_EQ(Events("level_restart"), 0);
}

// The level being played and the one the profile should hold after Next, both as indexes from 0.
struct NextCase {
  int level;
  int stored;
};

class NextTest : public NavigationTest, public ::testing::WithParamInterface<NextCase> {};

// Next stores level + 1 but not past the last template: 0 becomes 1, while 2 would become 3,
// beyond the three entries, and stays 2.
TEST_P(NextTest, NextStoresTheFollowingLevelAndOpensTheLevelList) {
  gm->currentLevel = GetParam().level;
  profile->SetCurrentLevel(GetParam().level);
  gm->Next();
  EXPECT_EQ(profile->GetCurrentLevel(), GetParam().stored);
  // The flag is checked before the wait, since it has to be set by the time the menu scene loads
  // and opens its level list.
  EXPECT_TRUE(MainMenu::isLevel.get());
  Seconds(2.05);
  EXPECT_FALSE(GameManager::instance.get());
  EXPECT_EQ(engine().activeScene(), "home");
}

// Three level templates: the last is index 2.
INSTANTIATE_TEST_SUITE_P(Levels, NextTest, ::testing::Values(NextCase{0, 1}, NextCase{2, 2}));

TEST_F(NavigationTest, HomeWhilePausedLoadsAtOnce) {
  gm->Pause();
  gm->Home();
  Frames(1);
  EXPECT_FALSE(GameManager::instance.get());
}

// A balance and an energy level before the purchase. One point costs 100 coins and 10 points is
// full.
struct EnergyCoinsCase {
  int coins;
  int points;
  const char* toast;  // null: bought
};

class EnergyCoinsTest : public NavigationTest, public ::testing::WithParamInterface<EnergyCoinsCase> {};

// With 99 coins and 10 points both refusals apply, and the expected toast is the one about coins:
// the balance is tested before the energy level. A refusal must leave coins and points as they
// were.
TEST_P(EnergyCoinsTest, EnergyForAHundredCoins) {
  const EnergyCoinsCase c = GetParam();
  Field<TextRef>("coinsTextGameover") = BoxedText("CoinsGameover", true);
  Field<TextRef>("totalCoinsTextGameComplete") = BoxedText("TotalCoins", true);
  profile->AddCoins(c.coins);
  energy->energyPoints = c.points;
  // A successful purchase is silent. The count shows that, where the last toast could be left over
  // from earlier.
  int toasts = game->device().toastCount();
  gm->EnergyWithCoins();
  if (c.toast) {
    EXPECT_EQ(LastToast(), c.toast);
    EXPECT_EQ(profile->GetCoins(), c.coins);
    EXPECT_EQ(energy->energyPoints, c.points);
    return;
  }
  EXPECT_EQ(game->device().toastCount(), toasts);
  EXPECT_EQ(profile->GetCoins(), c.coins - 100);
  EXPECT_EQ(energy->energyPoints, c.points + 1);
  EXPECT_EQ(Field<TextRef>("coinsTextGameover")->text, "Coins : " + FormatMoney(c.coins - 100));
  EXPECT_EQ(Field<TextRef>("totalCoinsTextGameComplete")->text, "Total Coins: " + FormatMoney(c.coins - 100));
  EXPECT_TRUE(Active(Field<ObjectRef>("energyAnim1")));
  // Met by the case of 100 coins and 9 points: the tenth point lights the last segment, index 9,
  // and replaces the countdown text.
  if (c.points + 1 == 10) {
    EXPECT_TRUE(Lit(9));
    EXPECT_EQ(Field<TextRef>("energyText")->text, "Energy Full");
  }
  Seconds(1.05);
  EXPECT_FALSE(Active(Field<ObjectRef>("energyAnim1")));
}

INSTANTIATE_TEST_SUITE_P(Balances, EnergyCoinsTest,
                         ::testing::Values(EnergyCoinsCase{100, 9, nullptr}, EnergyCoinsCase{500, 3, nullptr},
                                           EnergyCoinsCase{99, 10, "Not Enough Coins"},
                                           EnergyCoinsCase{99, 4, "Not Enough Coins"},
                                           EnergyCoinsCase{200, 10, "Energy Already Full"}));

TEST_F(NavigationTest, TheEnergyBarLightsUpAndCountsDownToTheNextPoint) {
  energy->energyPoints = 6;
  Frames(2);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Lit(i), i < 6) << i;
  EXPECT_EQ(gm->lastSavedEnergyPoints, 6);
  // 65 seconds are 1 minute and 5 seconds; the seconds are padded to two digits, giving "1 : 05".
  energy->secondsForNextRefill = 65;
  Frames(1);
  EXPECT_EQ(Field<TextRef>("energyText")->text, "Next Refill In  1 : 05");
  // Points lost are not unlit here.
  energy->energyPoints = 4;
  Frames(1);
  // Segment 5 stood for the sixth point. With 4 points left it would be dark if the bar were
  // redrawn in full.
  EXPECT_TRUE(Lit(5));
}

// Unlike the bonus requests, this one tests for a video before doing anything else, so a refusal
// leaves no report and no reward code behind.
TEST_F(NavigationTest, EnergyForAVideoNeedsOneReady) {
  ThirdNetRewarded(false);
  gm->EnergyWithVideo();
  EXPECT_EQ(LastToast(), "Video ad not available at this time");
  EXPECT_EQ(Events("rewarded_video_ads"), 0);
  EXPECT_EQ(gm->currentReward, 0);
}

TEST_F(NavigationTest, EnergyByVideoStopsAtTen) {
  energy->energyPoints = 8;
  // Code 5 is energy. Granting it directly leaves out the ad and tests the payment alone.
  gm->currentReward = 5;
  gm->RewardUser();
  EXPECT_EQ(energy->energyPoints, 10);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(Lit(i)) << i;
  // The text is empty here, whereas reaching 10 with coins writes "Energy Full".
  EXPECT_EQ(Field<TextRef>("energyText")->text, "");
  EXPECT_TRUE(Active(Field<ObjectRef>("energyAnim4")));
  Seconds(1.55);
  EXPECT_FALSE(Active(Field<ObjectRef>("energyAnim4")));
}

// A request given as a member function pointer, with the placement and reward names it must report
// and the code it must leave in currentReward for RewardUser.
struct BonusCase {
  void (GameManager::*request)();
  const char* placement;
  const char* reward;
  int code;
};

// Each of the four requests runs with and without a video ready, which makes eight tests.
class BonusRequestTest : public NavigationTest, public ::testing::WithParamInterface<std::tuple<BonusCase, bool>> {};

TEST_P(BonusRequestTest, EveryRequestIsReportedWithTheAvailabilityOfAVideo) {
  const auto& [c, available] = GetParam();
  ThirdNetRewarded(available);
  (gm.get()->*c.request)();
  // The code is stored even when no video is available; the request is recorded before the ad is
  // tried.
  EXPECT_EQ(gm->currentReward, c.code);
  ASSERT_EQ(Events("rewarded_video_ads"), 1);
  auto e = LastEvent("rewarded_video_ads");
  EXPECT_EQ(std::get<std::string>(e["ad_type"]), "rewarded_ad");
  EXPECT_EQ(std::get<std::string>(e["placement"]), c.placement);
  EXPECT_EQ(std::get<std::string>(e["reward"]), c.reward);
  EXPECT_EQ(std::get<bool>(e["status"]), available);
  // Asked without testing first: no video ends in the controller's toast.
  if (!available) {
    EXPECT_EQ(LastToast(), "Video ad not available at this time");
  } else {
    EXPECT_EQ(game->ads().shownCount(sdk::Network::ThirdNet, sdk::Format::Rewarded), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, BonusRequestTest,
    ::testing::Combine(::testing::Values(BonusCase{&GameManager::AddTime, "level_fail", "add_time", 1},
                                         BonusCase{&GameManager::DoubleReward, "level_complete", "double_reward", 2},
                                         BonusCase{&GameManager::FreeStickers, "gameplay", "free_stickers", 3},
                                         BonusCase{&GameManager::RewardCoinPack, "gameplay", "coins", 4}),
                       ::testing::Bool()));

TEST_F(NavigationTest, EnergyForAVideoIsReportedAfterItIsAskedFor) {
  ThirdNetRewarded(true);
  gm->EnergyWithVideo();
  EXPECT_EQ(gm->currentReward, 5);
  // The video was put up by the request itself; the event is then read to see that it names energy
  // and not one of the other rewards.
  EXPECT_EQ(game->ads().shownCount(sdk::Network::ThirdNet, sdk::Format::Rewarded), 1);
  auto e = LastEvent("rewarded_video_ads");
  EXPECT_EQ(std::get<std::string>(e["placement"]), "gameplay");
  EXPECT_EQ(std::get<std::string>(e["reward"]), "energy");
}

TEST_F(NavigationTest, AWatchedVideoPaysTheBonusAskedFor) {
  ThirdNetRewarded(true);
  gm->RewardCoinPack();
  // Long enough for the video to play to its end, after which the grant arrives through the ad's
  // own callback path and not by a call from the test.
  Seconds(16);
  EXPECT_EQ(profile->GetCoins(), 1000);
  EXPECT_EQ(Field<TextRef>("coinsTextGameplay")->text, "1,000");
  EXPECT_EQ(LastToast(), "Reward has added");
  // The code stays: a second grant pays the same bonus again.
  gm->RewardUser();
  EXPECT_EQ(profile->GetCoins(), 2000);
}

TEST_F(NavigationTest, TheDoubleRewardPaysTheJobsRewardOnceMore) {
  Field<TextRef>("coinsEarnedTextGameComplete") = BoxedText("CoinsEarned", true);
  Field<TextRef>("cashEarnedTextGameComplete") = BoxedText("CashEarned", true);
  Field<TextRef>("totalCoinsTextGameComplete") = BoxedText("TotalCoins", true);
  Field<TextRef>("totalCashTextGameComplete") = BoxedText("TotalCash", true);
  auto button = ButtonObject("DoubleRewardButton");
  Field<ObjectRef>("doubleRewardButton") = &button->gameObject();
  // This job pays 5000 coins and 5000 cash, the amount the offer should add once more.
  gm->selectedJob = 1;
  gm->currentReward = 2;
  // Before the level is won (a grant that arrives early, or a button reached another way) the
  // offer pays nothing.
  gm->RewardUser();
  EXPECT_EQ(profile->GetCoins(), 0);
  EXPECT_TRUE(button->interactable);
  gm->MissionComplete();  // pays the job's 5000 of each
  ASSERT_EQ(profile->GetCoins(), 5000);
  gm->RewardUser();
  EXPECT_EQ(profile->GetCoins(), 10000);
  EXPECT_EQ(profile->GetCash(), 10000);
  // The earned line shows the doubled sum, 5000 + 5000, and matches the total because the profile
  // started from zero.
  EXPECT_EQ(Field<TextRef>("coinsEarnedTextGameComplete")->text, "Coins Reward: 10,000");
  EXPECT_EQ(Field<TextRef>("cashEarnedTextGameComplete")->text, "Cash Reward: 10,000");
  EXPECT_EQ(Field<TextRef>("totalCoinsTextGameComplete")->text, "Total Coins: 10,000");
  EXPECT_EQ(Field<TextRef>("totalCashTextGameComplete")->text, "Total Cash: 10,000");
  EXPECT_FALSE(button->interactable);
  // A second grant finds the offer used up.
  gm->RewardUser();
  EXPECT_EQ(profile->GetCoins(), 10000);
  EXPECT_EQ(profile->GetCash(), 10000);
}

TEST_F(NavigationTest, ALostLevelPaysNoDoubleReward) {
  auto button = ButtonObject("DoubleRewardButton");
  Field<ObjectRef>("doubleRewardButton") = &button->gameObject();
  // The level is over but not won. An offer that merely waited for the end of the level would pay
  // here.
  gm->MissionFail(0);
  gm->currentReward = 2;
  gm->RewardUser();
  EXPECT_EQ(profile->GetCoins(), 0);
  EXPECT_EQ(profile->GetCash(), 0);
}

TEST_F(NavigationTest, AFreeStickerIsUnlocked) {
  Field<ObjectRef>("freeStickerPanel") = Panel("FreeStickerPanel");
  for (int i = 0; i < 3; ++i) {
    auto* o = engine().CreateObject("Sticker" + std::to_string(i));
    // The lock has to be the sticker's first child, as it is looked up below by index 0.
    engine().CreateObject("Lock", &o->transform());
    auto* sticker = o->AddComponent<platform::StickerButton>();
    sticker->SetEnabled(false);
    o->AddComponent<platform::Button>();
    // Field returns a reference to the controller's own list, so the sticker is added there and
    // not to a copy. Its position becomes the index given to OpenStickerPanel.
    Field<std::vector<platform::Ref<platform::StickerButton>>>("p3DButtons").push_back(sticker);
  }
  gm->OpenStickerPanel(1);
  EXPECT_TRUE(Active(Field<ObjectRef>("freeStickerPanel")));
  gm->CloseStickerPanel();
  EXPECT_FALSE(Active(Field<ObjectRef>("freeStickerPanel")));
  // The panel is opened again so that the grant finds sticker 1 chosen and has an open panel to
  // close.
  gm->OpenStickerPanel(1);
  gm->currentReward = 3;
  gm->RewardUser();
  // The button is looked for after a frame has passed, which leaves room for a removal that takes
  // effect at the end of the frame.
  Frames(1);
  platform::StickerButton& unlocked = *Field<std::vector<platform::Ref<platform::StickerButton>>>("p3DButtons")[1];
  EXPECT_TRUE(unlocked.enabled());
  EXPECT_FALSE(unlocked.transform().GetChild(0)->gameObject().activeSelf());
  EXPECT_EQ(unlocked.gameObject().GetComponent<platform::Button>(), nullptr);
  EXPECT_FALSE(Active(Field<ObjectRef>("freeStickerPanel")));
  // Sticker 0 keeps its lock state and its button: the grant must touch the chosen index alone.
  EXPECT_FALSE(Field<std::vector<platform::Ref<platform::StickerButton>>>("p3DButtons")[0]->enabled());
  EXPECT_NE(Field<std::vector<platform::Ref<platform::StickerButton>>>("p3DButtons")[0]
                ->gameObject()
                .GetComponent<platform::Button>(),
            nullptr);
}

class RatingTest : public NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    Field<ObjectRef>("rateUsPanel") = Panel("RateUsPanel", true);
    Field<ObjectRef>("missionCompletePanel") = Panel("MissionCompletePanel");
    Field<platform::Ref<platform::Button>>("rateNowButton") = ButtonObject("RateNowButton");
    // Switched off first, so that finding it usable later proves that choosing stars turned it on.
    Field<platform::Ref<platform::Button>>("rateNowButton")->interactable = false;
    Field<std::shared_ptr<platform::Sprite>>("yellowStar") = std::make_shared<platform::Sprite>();
    Field<std::shared_ptr<platform::Sprite>>("grayStar") = std::make_shared<platform::Sprite>();
    for (int i = 0; i < 5; ++i)
      Field<std::vector<ImageRef>>("starsImage")
          .push_back(engine().CreateObject("Star" + std::to_string(i))->AddComponent<platform::Image>());
  }
};

// A choice of 3 turns stars 0 to 2 yellow and sets 3 and 4 to gray.
TEST_F(RatingTest, StarsLightUpToTheChoice) {
  gm->RateStars(3);
  EXPECT_TRUE(Field<platform::Ref<platform::Button>>("rateNowButton")->interactable);
  for (int j = 0; j < 5; ++j)
    EXPECT_EQ(Field<std::vector<ImageRef>>("starsImage")[size_t(j)]->sprite,
              j < 3 ? Field<std::shared_ptr<platform::Sprite>>("yellowStar")
                    : Field<std::shared_ptr<platform::Sprite>>("grayStar"))
        << j;
}

// The limit lies between 3 and 4 stars, so the cases take both sides of it and the maximum.
struct RateCase {
  int stars;
  bool storeOpened;
};

class RateNowTest : public RatingTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateNowTest, RatingIsStoredWhateverTheStarsAndOnlyGoodOnesOpenTheStore) {
  gm->RateStars(GetParam().stars);
  gm->RateNow();
  EXPECT_EQ(game->device().openedCount(), GetParam().storeOpened ? 1 : 0);
  if (GetParam().storeOpened) {
    EXPECT_EQ(game->device().lastOpened(), "market://details?id=" + game->device().packageId());
  }
  // The rating is marked as given for 3 stars too, although no store was opened.
  EXPECT_EQ(prefs().GetInt("IsRated"), 1);
  EXPECT_FALSE(Active(Field<ObjectRef>("rateUsPanel")));
  auto e = LastEvent("rate_us");
  EXPECT_EQ(std::get<bool>(e["action"]), true);
  EXPECT_EQ(std::get<int>(e["rate_result"]), GetParam().stars);
  // The result panel follows after a delay of about two seconds, once the rating panel has gone.
  Seconds(2.1);
  EXPECT_TRUE(Active(Field<ObjectRef>("missionCompletePanel")));
}

INSTANTIATE_TEST_SUITE_P(Stars, RateNowTest,
                         ::testing::Values(RateCase{3, false}, RateCase{4, true}, RateCase{5, true}));

TEST_F(RatingTest, LaterShowsTheResultsAndAsksAgainAnotherTime) {
  gm->RateLater();
  EXPECT_FALSE(Active(Field<ObjectRef>("rateUsPanel")));
  // IsRated stays 0, which is what lets the prompt come up again; the event carries 0 stars since
  // none were chosen.
  EXPECT_EQ(prefs().GetInt("IsRated"), 0);
  auto e = LastEvent("rate_us");
  EXPECT_EQ(std::get<bool>(e["action"]), false);
  EXPECT_EQ(std::get<int>(e["rate_result"]), 0);
  Seconds(2.1);
  EXPECT_TRUE(Active(Field<ObjectRef>("missionCompletePanel")));
}

}  // namespace
