// Rewarded videos: which network shows, what each show result does, and where a grant goes.
#include <gtest/gtest.h>

#include "ads/admob_vorn.h"
#include "level/level_fixture.h"
#include "platform/sdk/ads_hub.h"
#include "platform/sdk/applovin.h"
#include "platform/sdk/mobile_ads.h"
#include "platform/sdk/video_ads.h"
#include "platform/services/prefs_store.h"

using namespace game;

using testing_support::LevelFixture;
namespace sdk = platform::sdk;

namespace {

// Starts all three networks and asks for the first rewarded loads. What these loads find depends
// on what the ads hub was told beforehand.
void StartNetworks() {
  sdk::VideoAds::Initialize("test-game", false);
  sdk::AppLovin::InitializeSdk();
  sdk::AppLovin::LoadRewardedInterstitial();
  AdMob_Vorn::CreateAndLoadRewardedAd();
}

class RewardedTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    Field<TextRef>("coinsTextGameplay") = BoxedText("CoinsText", true);
    UseChain({MakeTask(TaskType::Park)});
    gm->currentReward = 4;  // a coin pack: the grant shows as 1000 coins
    // Every network is emptied before StartNetworks, so the loads begun there find nothing and a
    // test has only the videos it asks for through Ready.
    for (auto n : {sdk::Network::AdMob, sdk::Network::AppLovin, sdk::Network::ThirdNet})
      game->ads().ForceEmpty(n, sdk::Format::Rewarded);
    StartNetworks();
    Frames(1);
  }
  // Makes a video available on one network, then runs a frame so that the game's side can pick it
  // up before the test goes on.
  void Ready(sdk::Network n) {
    game->ads().ForceReady(n, sdk::Format::Rewarded);
    Frames(1);
  }
  int Shown(sdk::Network n) { return game->ads().shownCount(n, sdk::Format::Rewarded); }
};

TEST_F(RewardedTest, NothingLoadedMeansNoVideo) {
  EXPECT_FALSE(rewarded->IsRewardedAdAvailable());
  rewarded->ShowRewardedAd();
  EXPECT_EQ(LastToast(), "Video ad not available at this time");
}

// Availability and showing follow different rules: IsRewardedAdAvailable counts an AdMob video,
// while ShowRewardedAd does not route to it. AdMob's video is shown through ShowRewarded instead.
TEST_F(RewardedTest, TheFirstNetworksVideoCountsAsAvailableButIsNotShown) {
  Ready(sdk::Network::AdMob);
  EXPECT_TRUE(rewarded->IsRewardedAdAvailable());
  rewarded->ShowRewardedAd();
  EXPECT_EQ(LastToast(), "Video ad not available at this time");
  // Long enough for a late show or grant to turn up, so the zeros below mean that none was coming.
  Seconds(20);
  EXPECT_EQ(Shown(sdk::Network::AdMob), 0);
  EXPECT_EQ(profile->GetCoins(), 0);
}

TEST_F(RewardedTest, TheThirdNetworkComesBeforeAppLovin) {
  // AppLovin is made ready first, so the third network wins by its rank and not by having loaded
  // earlier.
  Ready(sdk::Network::AppLovin);
  Ready(sdk::Network::ThirdNet);
  rewarded->ShowRewardedAd();
  EXPECT_EQ(Shown(sdk::Network::ThirdNet), 1);
  EXPECT_EQ(Shown(sdk::Network::AppLovin), 0);
}

TEST_F(RewardedTest, AppLovinShowsWhenTheThirdNetworkHasNothing) {
  Ready(sdk::Network::AppLovin);
  EXPECT_TRUE(rewarded->IsRewardedAdAvailable());
  rewarded->ShowRewardedAd();
  EXPECT_EQ(Shown(sdk::Network::AppLovin), 1);
}

// One way a third-network video can end. The toast must match exactly, the log need only contain
// its text, and coins is the balance afterwards, which starts at 0.
struct ResultCase {
  sdk::Outcome outcome;
  const char* toast;
  const char* log;
  int coins;
};

class ShowResultTest : public RewardedTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ShowResultTest, TheThirdNetworksResultDecidesTheGrant) {
  const ResultCase c = GetParam();
  Ready(sdk::Network::ThirdNet);
  // The outcome has to be set before the show, since it decides how that video ends.
  game->ads().SetNextOutcome(sdk::Network::ThirdNet, c.outcome);
  rewarded->ShowRewardedAd();
  // Lets the video play out; the toast, the log line and any grant come from its result, not from
  // the call that shows it.
  Seconds(20);
  EXPECT_EQ(LastToast(), c.toast);
  EXPECT_TRUE(platform::Log::Contains(c.log));
  EXPECT_EQ(profile->GetCoins(), c.coins);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, ShowResultTest,
                         ::testing::Values(ResultCase{sdk::Outcome::Finished, "Reward has added",
                                                      "The ad was successfully shown.", 1000},
                                           ResultCase{sdk::Outcome::Skipped, "try again to get reward",
                                                      "The ad was skipped before reaching the end.", 0}));

// Hands the result straight to the handler, with no video played, so the toast and log line are
// there without waiting.
TEST_F(RewardedTest, AFailedResultGrantsNothing) {
  rewarded->HandleShowResult(sdk::ShowResult::Failed);
  EXPECT_EQ(LastToast(), "The ad failed to load");
  EXPECT_TRUE(platform::Log::Contains("The ad failed to be shown."));
  EXPECT_EQ(profile->GetCoins(), 0);
}

TEST_F(RewardedTest, TheFirstNetworksEarnedRewardIsGranted) {
  Ready(sdk::Network::AdMob);
  // ShowRewarded goes directly to AdMob, past the choice of network in ShowRewardedAd, and its
  // grant has a toast text of its own.
  rewarded->ShowRewarded();
  Seconds(20);
  EXPECT_EQ(profile->GetCoins(), 1000);
  EXPECT_EQ(LastToast(), "Reward hase added");
  // A closed video makes room for the next one.
  EXPECT_TRUE(AdMob_Vorn::IsRewardedAdLoaded());
}

// A show with nothing loaded only logs and requests another video. Once AdMob has one to give,
// that request fills without a further call.
TEST_F(RewardedTest, ShowingTheFirstNetworksVideoWithNoneLoadedStartsALoad) {
  rewarded->ShowRewarded();
  EXPECT_TRUE(platform::Log::Contains("Rewarded ad is not ready yet"));
  Ready(sdk::Network::AdMob);
  EXPECT_TRUE(AdMob_Vorn::IsRewardedAdLoaded());
}

// With a level running, the grant goes to its GameManager before the daily flag is looked at, so
// the flag is still 1 afterwards.
TEST_F(RewardedTest, ARunningLevelTakesTheGrantWhateverTheDailyFlagSays) {
  prefs().SetInt("IsDailyReward", 1);
  Data_Vorn::RewardedAdWatched();
  EXPECT_EQ(profile->GetCoins(), 1000);
  EXPECT_EQ(prefs().GetInt("IsDailyReward"), 1);
}

// Without a GameManager the flag picks the receiver: the store when it is unset, the daily-reward
// panel when it is 1. Neither exists here, so both grants are logged and lost.
TEST_F(RewardedTest, AGrantWithNoReceiverIsDropped) {
  engine().Destroy(&gm->gameObject());
  Frames(1);
  ASSERT_FALSE(GameManager::instance.get());
  Data_Vorn::RewardedAdWatched();
  EXPECT_TRUE(platform::Log::Contains("no store to take it"));
  prefs().SetInt("IsDailyReward", 1);
  Data_Vorn::RewardedAdWatched();
  // The flag is used up even though no panel took the grant, so a later reward will not be treated
  // as a daily one.
  EXPECT_EQ(prefs().GetInt("IsDailyReward"), 0);
  EXPECT_TRUE(platform::Log::Contains("no daily-reward panel to take it"));
  EXPECT_EQ(profile->GetCoins(), 0);
}

TEST_F(RewardedTest, ASecondControllerAndRouterGoWithTheirSceneAndTheFirstSurvivesSceneLoads) {
  // Held as Refs, not raw pointers, because the scene load destroys these objects and a Ref can
  // still be tested afterwards.
  platform::Ref<platform::SceneObject> second = engine().CreateObject("SecondAds");
  second->AddComponent<RewardedAdsController>();
  platform::Ref<Data_Vorn> router = second->AddComponent<Data_Vorn>();
  // Checked straight after the second controller is added: the newcomer must not take over
  // Instance, even for a moment.
  EXPECT_EQ(RewardedAdsController::Instance.get().get(), rewarded.get());
  Frames(1);
  engine().LoadSceneNow("splash");
  Frames(1);
  EXPECT_TRUE(rewarded);
  EXPECT_FALSE(router);
  EXPECT_FALSE(second);
  // One of each is left after the load, so the first router outlives its scene as the first
  // controller does.
  EXPECT_EQ(engine().FindObjectsOfType<RewardedAdsController>().size(), 1u);
  EXPECT_EQ(engine().FindObjectsOfType<Data_Vorn>().size(), 1u);
  EXPECT_EQ(RewardedAdsController::Instance.get().get(), rewarded.get());
}

}  // namespace
