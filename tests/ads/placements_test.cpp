// Interstitial placements: the main-menu counter, selection screens, the pause order, the
// end-of-level sequence in the configured order, and the connection check in front of them.
#include <gtest/gtest.h>

#include <optional>
#include <vector>
#include "ads/ads_fixture.h"

#include "platform/services/remote_settings.h"

using namespace game;

using platform::sdk::Format;
using platform::sdk::Network;
using testing_support::AdsFixture;

namespace {

// The usual path of a test: fix which networks can fill, switch a placement on, and run three
// frames so that the connection check can answer and the placement can act. Results are read from
// the show and request counts, from AdsCount, and from the placement's own count, the step it has
// reached in the configured order.
class PlacementTest : public AdsFixture {
 protected:
  // A new configuration object reads the remote order, as a fresh load of its scene does.
  void Priorities(int p0, int p1, int p2, int p3) {
    // The overrides must be in place before the object is made, since it reads them at its
    // creation. p0 to p3 are the networks of steps 0 to 3: in these tests 0 selects AdMob and 3
    // AppLovin, while 7 and 9 are no network.
    game->remote().Override("AdPriority0", p0);
    game->remote().Override("AdPriority1", p1);
    game->remote().Override("AdPriority2", p2);
    game->remote().Override("AdPriority3", p3);
    engine().CreateObject("AdsIds2")->AddComponent<AdsIds_Vorn>();
  }
  static int AdsCount() { return AdsIds_Vorn::adsCount.get(); }
};

TEST_F(PlacementTest, FirstMainMenuOfARunShowsNothingAndLaterOnesShowAdMob) {
  Ready(Network::AdMob, Format::Interstitial);
  auto menu = Placement(AdLocation::MainMenu);
  Frames(3);
  EXPECT_EQ(Shown(Network::AdMob), 0);
  EXPECT_EQ(AdsCount(), 1);
  // Switching the same object on again starts a new check. AdsCount is already 1, so this time the
  // menu shows its ad, and it leaves the count at 1.
  Reshow(menu);
  Frames(3);
  EXPECT_EQ(Shown(Network::AdMob), 1);
  EXPECT_EQ(AdsCount(), 1);
}

TEST_F(PlacementTest, ASelectionScreenFirstCountsSoTheNextMainMenuShows) {
  Ready(Network::AdMob, Format::Interstitial);
  Placement(AdLocation::Selection);
  Frames(3);
  EXPECT_EQ(AdsCount(), 1);
  EXPECT_EQ(Shown(Network::AdMob), 1);
  // The first ad is run to its close before the menu appears, so the second show counted below is
  // the menu's own.
  FinishShownAd();
  Placement(AdLocation::MainMenu);
  Frames(3);
  EXPECT_EQ(Shown(Network::AdMob), 2);
}

struct PauseCase {
  std::vector<Network> ready;
  Network shown;
};

class PauseOrderTest : public PlacementTest, public ::testing::WithParamInterface<PauseCase> {};

// Exactly one network may show in each case, the others must stay at 0. AdsCount stays at 0 as
// well: a pause does not use up the first main menu's free pass.
TEST_P(PauseOrderTest, PauseTriesTheThirdNetworkThenAppLovinThenAdMob) {
  NothingReady();
  // Networks that the case does not list stay empty from NothingReady, so the order of these two
  // steps matters.
  for (Network n : GetParam().ready) Ready(n, Format::Interstitial);
  Placement(AdLocation::Pause);
  Frames(3);
  for (Network n : {Network::AdMob, Network::AppLovin, Network::ThirdNet})
    EXPECT_EQ(Shown(n), n == GetParam().shown ? 1 : 0) << platform::sdk::ToString(n);
  EXPECT_EQ(AdsCount(), 0);
}

// Each case leaves out the winner of the one before, so the three together fix the whole order.
INSTANTIATE_TEST_SUITE_P(Ready, PauseOrderTest,
                         ::testing::Values(PauseCase{{Network::ThirdNet, Network::AppLovin, Network::AdMob},
                                                     Network::ThirdNet},
                                           PauseCase{{Network::AppLovin, Network::AdMob}, Network::AppLovin},
                                           PauseCase{{Network::AdMob}, Network::AdMob}));

TEST_F(PlacementTest, PauseWithNothingReadyAsksAppLovinAndAdMobForTheNextAndShowsNothing) {
  NothingReady();
  // Lets requests already under way be counted before the baselines are taken, so the +1 below
  // belongs to the pause.
  Frames(2);
  int applovin = Requested(Network::AppLovin), admobAsked = Requested(Network::AdMob);
  auto pause = Placement(AdLocation::Pause);
  Frames(3);
  EXPECT_EQ(Requested(Network::AppLovin), applovin + 1);
  EXPECT_EQ(Requested(Network::AdMob), admobAsked + 1);
  EXPECT_FALSE(game->ads().showing());
  // The pause rule does not walk the configured order, so the step stays at 0 even when nothing
  // could be shown.
  EXPECT_EQ(pause->count, 0);
}

TEST_F(PlacementTest, GameEndFollowsTheRemoteOrder) {
  Priorities(3, 2, 0, 0);
  NothingReady();
  Ready(Network::AppLovin, Format::Interstitial);
  Ready(Network::ThirdNet, Format::Interstitial);
  auto end = Placement(AdLocation::GameEnd);
  Frames(3);
  EXPECT_EQ(Shown(Network::AppLovin), 1);
  EXPECT_EQ(Shown(Network::ThirdNet), 0);
  // ThirdNet was ready too but comes later in the order. A successful show leaves the placement at
  // step 0, ready to begin again.
  EXPECT_EQ(end->count, 0);
  EXPECT_EQ(prefs().GetInt("AdsShow"), 1);
  EXPECT_EQ(AdsCount(), 1);
}

TEST_F(PlacementTest, GameEndWithNothingReadyTriesEveryStepOnceAndStopsAtFour) {
  Priorities(3, 2, 0, 0);
  NothingReady();
  Frames(2);
  int applovin = Requested(Network::AppLovin), admobAsked = Requested(Network::AdMob);
  auto end = Placement(AdLocation::GameEnd);
  Frames(3);
  // Steps 0 to 3 each found nothing and moved the count on by one: 0, 1, 2, 3, then 4.
  EXPECT_EQ(end->count, 4);
  EXPECT_EQ(Requested(Network::AppLovin), applovin + 1);  // asked to preload at step 0
  EXPECT_EQ(Requested(Network::AdMob), admobAsked + 2);   // one ready test at each of steps 2 and 3
  // At 4 the sequence has nothing left to try, even once a network fills again.
  Ready(Network::AdMob, Format::Interstitial);
  // Switching off and on does not set the count back, so the placement stays at 4.
  Reshow(end);
  Frames(3);
  EXPECT_EQ(Shown(Network::AdMob), 0);
  EXPECT_EQ(end->count, 4);
}

TEST_F(PlacementTest, APriorityOutsideTheNetworksEndsTheSequenceAtItsStep) {
  Priorities(7, 1, 2, 3);
  for (Network n : {Network::AdMob, Network::AppLovin, Network::ThirdNet}) Ready(n, Format::Interstitial);
  auto end = Placement(AdLocation::GameEnd);
  Frames(3);
  // Step 0 holds 7, which ends the attempt there: the networks of steps 1 to 3 are all ready, yet
  // none is tried and the count stays at 0.
  EXPECT_FALSE(game->ads().showing());
  EXPECT_EQ(end->count, 0);

  // Step 0 has nothing, step 1 is no network: the placement waits at step 1 for its next showing.
  Priorities(0, 9, 2, 3);
  NothingReady();
  auto other = Placement(AdLocation::GameEnd, "Other");
  Frames(3);
  EXPECT_EQ(other->count, 1);
  Reshow(other);
  Frames(3);
  EXPECT_EQ(other->count, 1);
  // The placement resumes at step 1, which now holds AdMob; the show then puts its count back to
  // 0.
  Priorities(0, 0, 2, 3);
  Ready(Network::AdMob, Format::Interstitial);
  Reshow(other);
  Frames(3);
  EXPECT_EQ(Shown(Network::AdMob), 1);
  EXPECT_EQ(other->count, 0);
}

TEST_F(PlacementTest, OfflineAtCreationKeepsTheDefaultOrderUntilTheNextCreation) {
  game->network().OverrideReachable(false);
  Priorities(3, 3, 3, 3);
  EXPECT_EQ(AdsIds_Vorn::AdPriority0.get(), 0);
  EXPECT_EQ(AdsIds_Vorn::AdPriority3.get(), 3);
  game->network().OverrideReachable(true);
  // Coming back online changes nothing by itself; only the next object made reads the remote
  // values. AdPriority0 tells the two orders apart: 0 by default, 3 from the remote settings.
  EXPECT_EQ(AdsIds_Vorn::AdPriority0.get(), 0);
  Priorities(3, 3, 3, 3);
  EXPECT_EQ(AdsIds_Vorn::AdPriority0.get(), 3);
}

// A slow reply sends any placement to the AdMob step, which then walks the configured order.
class SlowPingTest : public PlacementTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(SlowPingTest, PauseRuleOnlyOnAFastReply) {
  auto [replyMs, appLovinShown] = GetParam();
  Priorities(0, 1, 2, 9);  // the sequence never reaches AppLovin
  NothingReady();
  Ready(Network::AppLovin, Format::Interstitial);
  // Set before the placement is made, because its check starts as soon as it is switched on.
  game->network().OverridePing(replyMs);
  auto pause = Placement(AdLocation::Pause);
  Frames(3);
  EXPECT_EQ(Shown(Network::AppLovin), appLovinShown);
  // At 119 ms the pause rule shows AppLovin and the count stays at 0. At 120 ms steps 0, 1 and 2
  // find nothing ready and the 9 at step 3 stops the walk, so the count is 3.
  EXPECT_EQ(pause->count, appLovinShown ? 0 : 3);
}

INSTANTIATE_TEST_SUITE_P(Reply, SlowPingTest, ::testing::Values(std::pair{119, 1}, std::pair{120, 0}));

TEST_F(PlacementTest, TwoPlacementsInOneFrameGetOneCheck) {
  Ready(Network::AdMob, Format::Interstitial);
  Placement(AdLocation::Selection, "First");
  Placement(AdLocation::Selection, "Second");
  Frames(3);
  // Both placements are switched on before a frame runs, yet one screen is counted and one ad
  // shown; the checker is free again afterwards.
  EXPECT_EQ(AdsCount(), 1);
  EXPECT_EQ(Shown(Network::AdMob), 1);
  EXPECT_FALSE(checker->busy);
}

TEST_F(PlacementTest, NoReachabilityAttemptsNothing) {
  Ready(Network::AdMob, Format::Interstitial);
  game->network().OverrideReachable(false);
  Placement(AdLocation::Selection);
  Frames(3);
  // The ad was ready, so only the missing network holds it back, and the screen is not even
  // counted.
  EXPECT_EQ(AdsCount(), 0);
  EXPECT_FALSE(checker->busy);
}

// The check's verdict: answered before the time-out and faster than 120 ms.
struct PingCase {
  const char* what;
  std::optional<int> replyMs;  // none: the ping is never answered
  bool good;
};

class PingCheckTest : public AdsFixture, public ::testing::WithParamInterface<PingCase> {};

// Calls the checker directly, without a placement, and checks that it is busy until the callback
// and free afterwards.
TEST_P(PingCheckTest, Verdict) {
  const PingCase& c = GetParam();
  if (c.replyMs)
    game->network().OverridePing(*c.replyMs);
  else
    game->network().OverridePingTimeout();
  // Frames of a quarter second: the time waited reaches the half-second time-out exactly.
  checker->timeOut = 0.5f;
  game->Frame(0.25);
  // Empty until the callback runs, which keeps "no answer yet" apart from a bad verdict.
  std::optional<bool> verdict;
  checker->CheckInternetConnection([&](bool good, const std::shared_ptr<platform::PingRequest>&) { verdict = good; });
  EXPECT_TRUE(checker->busy);
  // At most four frames, one second in all or twice the time-out, so a check that never answers
  // fails the test instead of hanging it.
  for (int i = 0; i < 4 && !verdict; ++i) game->Frame(0.25);
  ASSERT_TRUE(verdict) << c.what;
  EXPECT_EQ(*verdict, c.good) << c.what;
  EXPECT_FALSE(checker->busy);
  // The waiting time is back at 0 whichever way the check ended.
  EXPECT_EQ(checker->tempTime, 0.f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PingCheckTest,
                         ::testing::Values(PingCase{"fast reply", 30, true}, PingCase{"just fast enough", 119, true},
                                           PingCase{"too slow", 120, false},
                                           PingCase{"no reply until the time-out exactly", std::nullopt, false}));

}  // namespace
