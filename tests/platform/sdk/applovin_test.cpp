/*
 * Drives the static AppLovin calls against the simulated ad hub and compares the texts that come
 * back with exact lists. The fixture wires a sink into the hub that stores a delivery in calls as
 * "listener: text", so one comparison covers both the addressee and the message. Start sets the
 * key, initialises the SDK and names the listener. After that the tests move time on with Seconds
 * and Frames, because texts arrive on a later tick and not inside the call that causes them. Tests
 * about showing clear calls once the load is done, so their lists begin at the show.
 */
#include "platform/sdk/applovin.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/sdk/ads_fixture.h"

namespace platform::sdk {
namespace {

using testing::AdsTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AppLovinTest : public AdsTest {
 protected:
  AppLovinTest() {
    hub.SetAppLovinSink(
        [this](const std::string& listener, const std::string& text) { calls.push_back(listener + ": " + text); });
  }
  void Start() {
    AppLovin::SetSdkKey("key");
    AppLovin::InitializeSdk();
    AppLovin::SetAdListener("Lovin");
  }
};

TEST_F(AppLovinTest, LoadResultsReachTheNamedListener) {
  Start();
  AppLovin::PreloadInterstitial();
  AppLovin::LoadRewardedInterstitial();
  // A load takes time: straight after the request nothing is ready, and one second later both
  // formats are.
  EXPECT_FALSE(AppLovin::HasPreloadedInterstitial());
  Seconds(1);
  EXPECT_TRUE(AppLovin::HasPreloadedInterstitial());
  EXPECT_TRUE(AppLovin::IsRewardedInterstitialReady());
  EXPECT_THAT(calls, ElementsAre("Lovin: LOADEDINTER", "Lovin: LOADEDREWARDED"));
}

TEST_F(AppLovinTest, InterstitialShowIsDisplayedThenHidden) {
  Start();
  AppLovin::PreloadInterstitial();
  Seconds(1);
  calls.clear();
  AppLovin::ShowInterstitial();
  // The ad is used up inside the show call itself, before the displayed text has been delivered.
  EXPECT_FALSE(AppLovin::HasPreloadedInterstitial());
  EXPECT_EQ(hub.shownCount(Network::AppLovin, Format::Interstitial), 1);
  Seconds(2);
  EXPECT_THAT(calls, ElementsAre("Lovin: DISPLAYEDINTER", "Lovin: HIDDENINTER"));

  // The first show consumed the ad and nothing was loaded since, so this one fails. The failure
  // text takes a frame to arrive.
  AppLovin::ShowInterstitial();
  Frames(1);
  EXPECT_EQ(calls.back(), "Lovin: DISPLAYFAILEDINTER");
}

// The events are complete "listener: text" strings in order of arrival; the vectors are compared
// whole, so an extra or swapped text fails the case.
struct RewardedCase {
  Outcome outcome;
  std::vector<std::string> events;
};

class AppLovinRewardedTest : public AppLovinTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(AppLovinRewardedTest, SendsTheTextsOfTheOutcome) {
  Start();
  AppLovin::LoadRewardedInterstitial();
  Seconds(1);
  calls.clear();
  // The outcome has to be set before the show it is meant for.
  hub.SetNextOutcome(Network::AppLovin, GetParam().outcome);
  AppLovin::ShowRewardedInterstitial();
  Seconds(2);
  EXPECT_EQ(calls, GetParam().events);
}

// Finished and Skipped differ in the third text alone, the reward against the early close. A
// failed show never begins, so it sends neither a video text nor a hidden text.
INSTANTIATE_TEST_SUITE_P(Outcomes, AppLovinRewardedTest,
                         ::testing::Values(RewardedCase{Outcome::Finished,
                                                        {"Lovin: VIDEOBEGAN", "Lovin: VIDEOSTOPPED",
                                                         "Lovin: REWARDAPPROVEDINFO|5|coins", "Lovin: HIDDENREWARDED"}},
                                           RewardedCase{Outcome::Skipped,
                                                        {"Lovin: VIDEOBEGAN", "Lovin: VIDEOSTOPPED",
                                                         "Lovin: USERCLOSEDEARLY", "Lovin: HIDDENREWARDED"}},
                                           RewardedCase{Outcome::Failed, {"Lovin: DISPLAYFAILEDREWARDED"}}));

TEST_F(AppLovinTest, ForcedEmptyRewardedFailsEveryLoadWithLoadFailed) {
  // The override is set before the SDK is initialised and still holds for all three loads. Each of
  // them fails within a single frame instead of taking the usual second.
  hub.ForceEmpty(Network::AppLovin, Format::Rewarded);
  Start();
  for (int i = 0; i < 3; ++i) {
    AppLovin::LoadRewardedInterstitial();
    Frames(1);
  }
  EXPECT_THAT(calls, ElementsAre("Lovin: LOADFAILED", "Lovin: LOADFAILED", "Lovin: LOADFAILED"));
  EXPECT_FALSE(AppLovin::IsRewardedInterstitialReady());
}

TEST_F(AppLovinTest, ForcedReadyPreloadsAnInitialisedSdkAtOnce) {
  Start();
  // No load was requested here. The ad is there as soon as the override is set, while its text
  // still waits for the next frame, and the rewarded format is left alone.
  hub.ForceReady(Network::AppLovin, Format::Interstitial);
  EXPECT_TRUE(AppLovin::HasPreloadedInterstitial());
  EXPECT_FALSE(AppLovin::IsRewardedInterstitialReady());
  Frames(1);
  EXPECT_THAT(calls, ElementsAre("Lovin: LOADEDINTER"));
}

TEST_F(AppLovinTest, ScriptedEventGoesToTheListenerRegisteredAtDelivery) {
  Start();
  // The text is queued while "Lovin" is registered, but the name is looked up when the text goes
  // out, so "Other" gets it.
  hub.DeliverAppLovinEvent("REWARDAPPROVEDINFO|10|coins");
  AppLovin::SetAdListener("Other");
  EXPECT_THAT(calls, IsEmpty());
  Frames(1);
  EXPECT_THAT(calls, ElementsAre("Other: REWARDAPPROVEDINFO|10|coins"));
}

TEST_F(AppLovinTest, WithoutListenerEventsAreLost) {
  AppLovin::InitializeSdk();
  AppLovin::PreloadInterstitial();
  Seconds(1);
  EXPECT_THAT(calls, IsEmpty());
  // The load itself succeeded; just its text had nobody to go to.
  EXPECT_TRUE(AppLovin::HasPreloadedInterstitial());
}

TEST_F(AppLovinTest, CallsBeforeInitialisationAreIgnored) {
  AppLovin::SetAdListener("Lovin");
  AppLovin::PreloadInterstitial();
  AppLovin::ShowRewardedInterstitial();
  Seconds(1);
  EXPECT_FALSE(AppLovin::HasPreloadedInterstitial());
  EXPECT_THAT(calls, IsEmpty());
}

TEST_F(AppLovinTest, RelaunchDropsInitialisationListenerAndPendingTexts) {
  Start();
  hub.DeliverAppLovinEvent("VIDEOBEGAN");
  hub.ResetProcessState();
  // This frame would deliver the queued text if the reset had kept it.
  Frames(1);
  EXPECT_THAT(calls, IsEmpty());
  EXPECT_FALSE(AppLovin::IsInitialized());

  AppLovin::InitializeSdk();  // the sink stays wired; the listener has to be registered again
  // This text is dropped and not held back for a later listener: the final list has one entry,
  // although two texts were sent since the SDK was initialised again.
  hub.DeliverAppLovinEvent("VIDEOBEGAN");
  Frames(1);
  EXPECT_THAT(calls, IsEmpty());
  AppLovin::SetAdListener("Lovin");
  hub.DeliverAppLovinEvent("VIDEOBEGAN");
  Frames(1);
  EXPECT_THAT(calls, ElementsAre("Lovin: VIDEOBEGAN"));
}

}  // namespace
}  // namespace platform::sdk
