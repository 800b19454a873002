/*
 * Checks the placement-based video ads, where the game initialises once and placements then load,
 * retry and reload by themselves as the hub is ticked. A show names a placement, or uses the
 * default one, and reports a single ShowResult through a callback. A show that cannot start
 * reports Failed inside the call, while an accepted one reports later.
 */
#include "platform/sdk/video_ads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "platform/sdk/ads_fixture.h"

namespace platform::sdk {
namespace {

using testing::AdsTest;

class VideoAdsTest : public AdsTest {
 protected:
  // Empty until the callback runs, which keeps "no result yet" apart from every real result.
  std::optional<ShowResult> result;
  std::function<void(ShowResult)> Capture() {
    return [this](ShowResult r) { result = r; };
  }
};

TEST_F(VideoAdsTest, PlacementsLoadByThemselvesAfterInitialise) {
  // Asking before initialisation is allowed and answers false. Without an argument the question is
  // about the default placement.
  EXPECT_FALSE(VideoAds::IsReady());
  VideoAds::Initialize("game-id", false);
  EXPECT_EQ(VideoAds::GameId(), "game-id");
  EXPECT_FALSE(VideoAds::TestMode());
  EXPECT_FALSE(VideoAds::IsReady("rewardedVideo"));
  Seconds(1);
  EXPECT_TRUE(VideoAds::IsReady());
  EXPECT_TRUE(VideoAds::IsReady("rewardedVideo"));
  EXPECT_FALSE(VideoAds::IsReady("noSuchPlacement"));
}

struct ResultCase {
  Outcome outcome;
  ShowResult result;
  int shown;
};

class VideoAdsResultTest : public VideoAdsTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(VideoAdsResultTest, ResultArrivesWhenTheVideoEnds) {
  VideoAds::Initialize("game-id", false);
  Seconds(1);
  hub.SetNextOutcome(Network::ThirdNet, GetParam().outcome);
  VideoAds::Show("rewardedVideo", Capture());
  // Holds for the Failed outcome as well: once a loaded video is accepted, its failure comes with
  // a later tick and not from Show itself.
  EXPECT_FALSE(result);
  Seconds(2);
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, GetParam().result);
  EXPECT_EQ(hub.shownCount(Network::ThirdNet, Format::Rewarded), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, VideoAdsResultTest,
                         ::testing::Values(ResultCase{Outcome::Finished, ShowResult::Finished, 1},
                                           ResultCase{Outcome::Skipped, ShowResult::Skipped, 1},
                                           ResultCase{Outcome::Failed, ShowResult::Failed, 0}));

TEST_F(VideoAdsTest, ShowThatCannotStartFailsAtOnce) {
  VideoAds::Show("rewardedVideo", Capture());  // not initialised
  EXPECT_EQ(result, ShowResult::Failed);

  VideoAds::Initialize("game-id", false);
  // Each stage clears the result first, or the Failed of the previous one would let the next check
  // pass. An empty optional never equals Failed, so the comparison also proves that the callback
  // ran.
  result.reset();
  VideoAds::Show("rewardedVideo", Capture());  // still loading
  EXPECT_EQ(result, ShowResult::Failed);

  Seconds(1);
  result.reset();
  VideoAds::Show("noSuchPlacement", Capture());
  EXPECT_EQ(result, ShowResult::Failed);

  VideoAds::Show();  // the default placement goes on screen...
  result.reset();
  VideoAds::Show("rewardedVideo", Capture());  // ...so this one cannot
  EXPECT_EQ(result, ShowResult::Failed);
  // The refused show neither uses up the rewarded ad nor counts as shown.
  EXPECT_TRUE(VideoAds::IsReady("rewardedVideo"));
  EXPECT_EQ(hub.shownCount(Network::ThirdNet, Format::Interstitial), 1);
  EXPECT_EQ(hub.shownCount(Network::ThirdNet, Format::Rewarded), 0);
}

TEST_F(VideoAdsTest, PlacementLoadsAgainAfterAShow) {
  VideoAds::Initialize("game-id", false);
  Seconds(1);
  VideoAds::Show();
  EXPECT_FALSE(VideoAds::IsReady());
  // The video stays up for 2 s, so being ready after 1 s means that the reload began with the show
  // and not with its end.
  Seconds(1);
  EXPECT_TRUE(VideoAds::IsReady());
}

TEST_F(VideoAdsTest, NoFillIsRetriedUntilAnAdArrives) {
  hub.ForceEmpty(Network::ThirdNet, Format::Interstitial);
  VideoAds::Initialize("game-id", false);
  Seconds(2);
  EXPECT_FALSE(VideoAds::IsReady());
  hub.ClearOverrides();
  // Seconds(1.1f) is 66 frames, a little over one load delay. The game makes no call here, so the
  // ad can only come from the placement's own retry.
  Seconds(1.1f);
  EXPECT_TRUE(VideoAds::IsReady());
}

TEST_F(VideoAdsTest, ForcedReadyHoldsAcrossRelaunch) {
  // Set before initialisation, the override is kept until placements exist. It covers the rewarded
  // format alone, so the default placement, an interstitial, still waits for its delay.
  hub.ForceReady(Network::ThirdNet, Format::Rewarded);
  VideoAds::Initialize("game-id", false);
  Frames(1);
  EXPECT_TRUE(VideoAds::IsReady("rewardedVideo"));
  EXPECT_FALSE(VideoAds::IsReady());

  hub.ResetProcessState();
  EXPECT_FALSE(VideoAds::IsInitialized());
  // The override survives the relaunch but has no effect until the game initialises again.
  EXPECT_FALSE(VideoAds::IsReady("rewardedVideo"));
  VideoAds::Initialize("game-id", false);
  Frames(1);
  EXPECT_TRUE(VideoAds::IsReady("rewardedVideo"));
}

}  // namespace
}  // namespace platform::sdk
