/*
 * Checks the AdMob-style ad objects against a simulated hub that decides when loads finish, what a
 * show results in and what is on screen. An ad attaches to the current hub, its handlers append
 * short texts to calls, and the tests step time and compare the list. Loads, events and closings
 * need ticks, whereas IsLoaded, showing and the shown counts can change inside a call, and many
 * checks depend on that difference. The usual order is Record, LoadNow, Show and then enough time
 * for the events. Forced states, relaunches and ads that are destroyed or dropped part way are
 * covered as well.
 */
#include "platform/sdk/mobile_ads.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/engine/log.h"
#include "platform/sdk/ads_fixture.h"

namespace platform::sdk {
namespace {

using testing::AdsTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MobileAdsTest : public AdsTest {
 protected:
  const AdRequest request = AdRequest::Builder().AddTestDevice("test-device").Build();

  // Subscribes to the events the full-screen ads share. The handlers capture the fixture, and the
  // text they append is what the expected lists are made of.
  template <typename Ad>
  void Record(Ad& ad) {
    ad.OnAdLoaded += [this] { calls.push_back("loaded"); };
    ad.OnAdFailedToLoad += [this](const AdError& e) { calls.push_back("failedToLoad: " + e.GetMessage()); };
    ad.OnAdFailedToShow += [this](const AdError& e) { calls.push_back("failedToShow: " + e.GetMessage()); };
    ad.OnAdOpening += [this] { calls.push_back("opening"); };
    ad.OnAdClosed += [this] { calls.push_back("closed"); };
    // Interstitials have no reward event, and this test of the member lets one template serve both
    // kinds of ad. The amount is cut to an int so that it prints as "5" and not with decimals.
    if constexpr (requires { ad.OnUserEarnedReward; })
      ad.OnUserEarnedReward +=
          [this](const Reward& r) { calls.push_back("reward " + r.Type + " " + std::to_string(int(r.Amount))); };
  }
  // Brings an ad to the loaded state and then clears calls, so that a test's list starts with the
  // show. A failed ASSERT leaves this helper but not the calling test.
  template <typename Ad>
  void LoadNow(Ad& ad) {
    ad.LoadAd(request);
    Seconds(1);
    ASSERT_TRUE(ad.IsLoaded());
    calls.clear();
  }
};

TEST_F(MobileAdsTest, InterstitialIsReadyOnlyWhenItsLoadCompletes) {
  InterstitialAd ad("unit-inter");
  Record(ad);
  EXPECT_FALSE(ad.IsLoaded());
  ad.LoadAd(request);
  // The load delay in this fixture is sixty frames: after 59 there is still nothing, and one more
  // completes it. That is the one second other tests wait.
  Frames(59);
  EXPECT_FALSE(ad.IsLoaded());
  EXPECT_THAT(calls, IsEmpty());
  Frames(1);
  EXPECT_TRUE(ad.IsLoaded());
  EXPECT_THAT(calls, ElementsAre("loaded"));
}

TEST_F(MobileAdsTest, ShowUsesTheAdUpAndClosesAfterItsTimeOnScreen) {
  InterstitialAd ad("unit-inter");
  Record(ad);
  LoadNow(ad);

  ad.Show();
  // The ad counts as used from the moment of the call, not from its closing.
  EXPECT_FALSE(ad.IsLoaded());
  ASSERT_TRUE(hub.showing());
  EXPECT_EQ(hub.shown()->network, Network::AdMob);
  EXPECT_EQ(hub.shown()->format, Format::Interstitial);
  EXPECT_EQ(hub.shown()->unit, "unit-inter");
  EXPECT_EQ(hub.shownCount(Network::AdMob, Format::Interstitial), 1);

  Frames(1);
  EXPECT_THAT(calls, ElementsAre("opening"));
  // One frame plus 1.9 seconds is still short of the two seconds on screen; the next 0.1 passes
  // them.
  Seconds(1.9f);
  EXPECT_TRUE(hub.showing());
  Seconds(0.1f);
  EXPECT_FALSE(hub.showing());
  EXPECT_THAT(calls, ElementsAre("opening", "closed"));

  ad.Show();  // used up: nothing to show until loaded again
  Frames(1);
  EXPECT_FALSE(hub.showing());
  EXPECT_EQ(calls.back(), "failedToShow: The ad is not ready to be shown.");
  EXPECT_EQ(hub.shownCount(Network::AdMob, Format::Interstitial), 1);
}

// The last field is the expected shown count, which is 0 when the ad could not be played.
struct RewardedOutcomeCase {
  Outcome outcome;
  std::vector<std::string> events;
  int shown;
};

class RewardedOutcomeTest : public MobileAdsTest, public ::testing::WithParamInterface<RewardedOutcomeCase> {};

TEST_P(RewardedOutcomeTest, RaisesTheEventsOfTheOutcomeInOrder) {
  RewardedAd ad("unit-rewarded");
  Record(ad);
  LoadNow(ad);
  hub.SetNextOutcome(Network::AdMob, GetParam().outcome);
  ad.Show();
  Seconds(3);
  EXPECT_EQ(calls, GetParam().events);
  EXPECT_EQ(hub.shownCount(Network::AdMob, Format::Rewarded), GetParam().shown);
  // A show that fails to play uses up the ad too, unlike one refused because another ad is on
  // screen.
  EXPECT_FALSE(ad.IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RewardedOutcomeTest,
    ::testing::Values(RewardedOutcomeCase{Outcome::Finished, {"opening", "reward coins 5", "closed"}, 1},
                      RewardedOutcomeCase{Outcome::Skipped, {"opening", "closed"}, 1},
                      RewardedOutcomeCase{Outcome::Failed, {"failedToShow: The ad could not be played."}, 0}));

TEST_F(MobileAdsTest, NextOutcomeAppliesToOneShowOnly) {
  RewardedAd ad("unit-rewarded");
  Record(ad);
  // The outcome is set once, before the loop. LoadNow clears calls at the start of the second
  // pass, so the list checked belongs to the second show, and its reward proves that the skip was
  // spent on the first.
  hub.SetNextOutcome(Network::AdMob, Outcome::Skipped);
  for (int i = 0; i < 2; ++i) {
    LoadNow(ad);
    ad.Show();
    Seconds(3);
  }
  EXPECT_THAT(calls, ElementsAre("opening", "reward coins 5", "closed"));
}

TEST_F(MobileAdsTest, SkippingTheShownVideoWithholdsTheReward) {
  RewardedAd ad("unit-rewarded");
  Record(ad);
  LoadNow(ad);
  ad.Show();
  Frames(1);
  // Skipping takes the ad off the screen at once, but the closed event still waits for the next
  // frame.
  hub.SkipShownAd();
  EXPECT_FALSE(hub.showing());
  Frames(1);
  EXPECT_THAT(calls, ElementsAre("opening", "closed"));
}

TEST_F(MobileAdsTest, ShowWhileAnotherAdIsOnScreenFailsAndKeepsTheAd) {
  InterstitialAd first("a"), second("b");
  LoadNow(first);
  LoadNow(second);
  // Just the second ad is recorded, and after both loads, so the opening of the first does not
  // show up in calls.
  Record(second);
  first.Show();
  second.Show();
  Frames(1);
  EXPECT_THAT(calls, ElementsAre("failedToShow: Another ad is already showing."));
  // A refused show leaves the loaded ad in place, so it can be shown later without another load.
  EXPECT_TRUE(second.IsLoaded());
  EXPECT_EQ(hub.shown()->unit, "a");
}

TEST_F(MobileAdsTest, NoFillReportsTheMessageAndAllowsAnotherLoad) {
  AdsConfig c = testing::PredictableConfig();
  // With a fill of 0.0 a load runs its normal time and then fails. The same ad object is used
  // again below, so a failure must not leave it stuck in a loading state.
  c.at(Network::AdMob, Format::Interstitial).fill = 0.0;
  hub.SetConfig(c);
  InterstitialAd ad("unit-inter");
  Record(ad);
  ad.LoadAd(request);
  Seconds(1);
  EXPECT_THAT(calls, ElementsAre("failedToLoad: No fill."));
  EXPECT_FALSE(ad.IsLoaded());

  c.at(Network::AdMob, Format::Interstitial).fill = 1.0;
  hub.SetConfig(c);
  ad.LoadAd(request);
  Seconds(1);
  EXPECT_TRUE(ad.IsLoaded());
}

TEST_F(MobileAdsTest, FillFollowsTheSeed) {
  AdsConfig c = testing::PredictableConfig();
  c.at(Network::AdMob, Format::Interstitial).fill = 0.5;
  // Each run has a hub of its own, made from the given seed. It must be current before the ad is
  // constructed, since that is how the ad finds it, and it is declared first so that it outlives
  // the ad.
  auto run = [&c](std::uint32_t seed) {
    AdsHub h(c, seed);
    AdsHub::SetCurrent(&h);
    std::string fills;
    InterstitialAd ad("unit");
    for (int i = 0; i < 32; ++i) {
      ad.LoadAd(AdRequest{});
      h.Tick(1.0f);
      fills += ad.IsLoaded() ? '1' : '0';
      // Showing uses the ad up, so the digit of the next pass comes from its own load and not from
      // an ad left over.
      if (ad.IsLoaded()) {
        ad.Show();
        h.Tick(3.0f);
      }
    }
    return fills;
  };
  const std::string a = run(11);
  EXPECT_EQ(a, run(11));
  // A constant string would also repeat for the same seed. Finding both digits shows that the fill
  // of 0.5 was really drawn.
  EXPECT_NE(a.find('1'), std::string::npos);
  EXPECT_NE(a.find('0'), std::string::npos);
  // The hub made inside run no longer exists, so the current pointer has to go back to the
  // fixture's hub.
  AdsHub::SetCurrent(&hub);
}

TEST_F(MobileAdsTest, ForcedReadyLoadsAtOnceAndHoldsAcrossRelaunch) {
  InterstitialAd waiting("unit-inter");
  Record(waiting);
  waiting.LoadAd(request);
  hub.ForceReady(Network::AdMob, Format::Interstitial);
  // The load in flight is completed inside ForceReady; its event follows on the next frame.
  EXPECT_TRUE(waiting.IsLoaded());
  Frames(1);
  EXPECT_THAT(calls, ElementsAre("loaded"));

  hub.ResetProcessState();
  InterstitialAd fresh("unit-inter");
  // One frame is enough for this load, where the configured delay would take sixty, so the
  // override outlived the relaunch.
  fresh.LoadAd(request);
  Frames(1);
  EXPECT_TRUE(fresh.IsLoaded());

  hub.ClearOverrides();
  // The show empties the ad first, so the last check sees nothing but the new load.
  fresh.Show();
  Seconds(3);
  fresh.LoadAd(request);
  Frames(1);
  EXPECT_FALSE(fresh.IsLoaded());  // back to the configured delay
}

TEST_F(MobileAdsTest, ForcedEmptyUnloadsAndFailsEveryLoadAtOnce) {
  RewardedAd ad("unit-rewarded");
  Record(ad);
  LoadNow(ad);
  hub.ForceEmpty(Network::AdMob, Format::Rewarded);
  // The override takes away an ad that was already loaded, and does so without an event: the one
  // failure in the list belongs to the load asked for next.
  EXPECT_FALSE(ad.IsLoaded());
  ad.LoadAd(request);
  Frames(1);
  EXPECT_THAT(calls, ElementsAre("failedToLoad: No fill."));

  InterstitialAd other("unit-inter");  // other formats are not touched
  other.LoadAd(request);
  Seconds(1);
  EXPECT_TRUE(other.IsLoaded());
}

TEST_F(MobileAdsTest, DestroyedAdRaisesNothingEvenWhileOnScreen) {
  InterstitialAd ad("unit-inter");
  Record(ad);
  LoadNow(ad);
  ad.Show();
  ad.Destroy();
  // Destroying the ad silences its handlers but does not clear the screen; the showing runs out
  // its normal time.
  EXPECT_TRUE(hub.showing());
  Seconds(3);
  EXPECT_FALSE(hub.showing());
  EXPECT_THAT(calls, IsEmpty());

  InterstitialAd loading("unit-inter");
  Record(loading);
  loading.LoadAd(request);
  // The same holds for a load in flight: it neither reports nor leaves a loaded ad behind.
  loading.Destroy();
  Seconds(1);
  EXPECT_THAT(calls, IsEmpty());
  EXPECT_FALSE(loading.IsLoaded());
}

TEST_F(MobileAdsTest, DroppedAdStillClosesAndItsHandlerMayReplaceIt) {
  std::unique_ptr<RewardedAd> current;
  int created = 0;
  // A std::function is used because the closing handler has to call this same function again,
  // which a plain lambda cannot do by name.
  std::function<void()> createAndLoad = [&] {
    current = std::make_unique<RewardedAd>("unit-rewarded");  // the previous one is dropped, not destroyed
    ++created;
    current->OnAdClosed += [&] {
      calls.push_back("closed");
      createAndLoad();
    };
    current->LoadAd(request);
  };
  createAndLoad();
  Seconds(1);
  current->Show();
  // The ad object goes away while its video is on screen. The closed handler must still run from
  // here on, and it is what fills current again, raising created to 2.
  current.reset();
  Seconds(3);
  EXPECT_THAT(calls, ElementsAre("closed"));
  EXPECT_EQ(created, 2);
  // The replacement began loading during the three seconds above, so one more second is sure to
  // complete it.
  Seconds(1);
  EXPECT_TRUE(current->IsLoaded());
}

TEST_F(MobileAdsTest, ThrowingHandlerIsLoggedAndLaterEventsStillArrive) {
  InterstitialAd a("a"), b("b");
  // Both loads complete in the same stretch of time. An exception that escaped the dispatch would
  // cost the second ad its event and end the test.
  a.OnAdLoaded += [] { throw std::runtime_error("bad handler"); };
  b.OnAdLoaded += [this] { calls.push_back("b loaded"); };
  a.LoadAd(request);
  b.LoadAd(request);
  Seconds(1);
  EXPECT_TRUE(Log::Contains("AdMob OnAdLoaded: bad handler"));
  EXPECT_THAT(calls, ElementsAre("b loaded"));
}

TEST_F(MobileAdsTest, BannerAppearsOnLoadAndCountsOncePerLoad) {
  BannerView banner("unit-banner", AdSize::Banner, AdPosition::Top);
  banner.OnAdLoaded += [this] { calls.push_back("loaded"); };
  banner.OnAdOpening += [this] { calls.push_back("opening"); };
  banner.OnAdLeavingApplication += [this] { calls.push_back("left"); };
  banner.OnAdClosed += [this] { calls.push_back("closed"); };
  banner.LoadAd(request);
  // A banner needs no call to Show: it is absent while loading and visible as soon as the load
  // completes.
  EXPECT_THAT(hub.visibleBanners(), IsEmpty());
  Seconds(1);
  ASSERT_EQ(hub.visibleBanners().size(), 1u);
  EXPECT_EQ(hub.visibleBanners()[0].adUnitId, "unit-banner");
  EXPECT_EQ(hub.visibleBanners()[0].position, AdPosition::Top);
  EXPECT_EQ(hub.visibleBanners()[0].size, AdSize::Banner);

  hub.ClickBanner();
  Frames(1);
  // One click raises opening, left and closed together within a frame; "loaded" is still there
  // from before.
  EXPECT_THAT(calls, ElementsAre("loaded", "opening", "left", "closed"));

  banner.Hide();
  EXPECT_THAT(hub.visibleBanners(), IsEmpty());
  banner.Show();
  EXPECT_TRUE(banner.IsVisible());
  // Hiding and showing the same loaded banner again does not count as another impression.
  EXPECT_EQ(hub.shownCount(Network::AdMob, Format::Banner), 1);

  banner.Destroy();
  EXPECT_THAT(hub.visibleBanners(), IsEmpty());
}

TEST_F(MobileAdsTest, HiddenBannerCountsWhenFirstShown) {
  BannerView banner("unit-banner", AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(411),
                    AdPosition::Bottom);
  // Hidden before the load, the banner loads without being counted; the count goes from 0 to 1 at
  // the Show below.
  banner.Hide();
  banner.LoadAd(request);
  Seconds(1);
  EXPECT_EQ(hub.shownCount(Network::AdMob, Format::Banner), 0);
  banner.Show();
  EXPECT_EQ(hub.shownCount(Network::AdMob, Format::Banner), 1);
  EXPECT_EQ(banner.Size().Width, 411);
  EXPECT_EQ(banner.Size().AdType, AdSize::Type::AnchoredAdaptive);
}

TEST_F(MobileAdsTest, NativeLoaderHandsOverTheConfiguredAd) {
  // Declared outside the block because the handler writes to it after the loader is gone.
  std::shared_ptr<NativeAd> got;
  {
    NativeAdLoader loader("unit-native");  // dropped right after the request, as a panel does
    loader.OnNativeAdLoaded += [&got](const std::shared_ptr<NativeAd>& ad) { got = ad; };
    loader.LoadAd(AdRequest{});
  }
  Seconds(1);
  ASSERT_TRUE(got);
  // The expected texts are read from a default NativeContent, so a change to those defaults needs
  // no edit here.
  const NativeContent content;
  EXPECT_EQ(got->GetHeadlineText(), content.headline);
  EXPECT_EQ(got->GetBodyText(), content.body);
  EXPECT_EQ(got->GetCallToActionText(), content.callToAction);
  ASSERT_EQ(got->GetImages().size(), content.images.size());
  EXPECT_EQ(got->GetImages()[0].asset, content.images[0]);
  EXPECT_EQ(got->GetAdChoicesLogo().asset, content.adChoicesLogo);

  // A native ad is counted when its call to action is registered, not when it loads. Registering
  // again succeeds without adding to the count, and after Destroy registration is refused.
  EXPECT_EQ(hub.shownCount(Network::AdMob, Format::Native), 0);
  EXPECT_TRUE(got->RegisterCallToActionObject("Panel/CallToAction"));
  EXPECT_TRUE(got->RegisterCallToActionObject("Panel/CallToAction"));
  EXPECT_EQ(hub.shownCount(Network::AdMob, Format::Native), 1);
  got->Destroy();
  EXPECT_FALSE(got->RegisterCallToActionObject("Panel/CallToAction"));
}

TEST_F(MobileAdsTest, ForcedReadyCompletesOnlyNativeLoadsInFlight) {
  // Two loaders for the same unit, of which one asks. The override answers the pending request
  // exactly once and does not call a loader that is waiting for nothing.
  NativeAdLoader idle("unit-native"), asked("unit-native");
  int idleGot = 0, askedGot = 0;
  idle.OnNativeAdLoaded += [&idleGot](const std::shared_ptr<NativeAd>&) { ++idleGot; };
  asked.OnNativeAdLoaded += [&askedGot](const std::shared_ptr<NativeAd>&) { ++askedGot; };
  asked.LoadAd(AdRequest{});
  hub.ForceReady(Network::AdMob, Format::Native);
  Frames(1);
  EXPECT_EQ(askedGot, 1);
  EXPECT_EQ(idleGot, 0);
}

TEST_F(MobileAdsTest, RelaunchForgetsEverythingButTheOverrides) {
  MobileAds::Initialize("app-id");
  InterstitialAd old("unit-inter");
  Record(old);
  LoadNow(old);
  old.Show();
  // A pending outcome belongs to the overrides, so it has to survive the relaunch below, unlike
  // the ad on screen, the shown count and the initialised state.
  hub.SetNextOutcome(Network::AdMob, Outcome::Skipped);

  hub.ResetProcessState();
  EXPECT_FALSE(MobileAds::IsInitialized());
  EXPECT_FALSE(hub.showing());
  EXPECT_EQ(hub.shownCount(Network::AdMob, Format::Interstitial), 0);
  EXPECT_FALSE(old.IsLoaded());
  // An ad made before the relaunch stays dead: it takes the call but neither loads nor raises
  // events. New objects have to be made, as below.
  old.LoadAd(request);
  Seconds(3);
  EXPECT_THAT(calls, IsEmpty());  // neither the pending opening nor a new load

  RewardedAd fresh("unit-rewarded");
  Record(fresh);
  LoadNow(fresh);
  fresh.Show();
  Seconds(3);
  EXPECT_THAT(calls, ElementsAre("opening", "closed"));  // the skipped outcome survived
}

TEST(MobileAdsWithoutHub, MakingAnAdIsAnError) {
  // Cleared explicitly, so that the result does not depend on a hub set by an earlier test. Making
  // an ad then throws, whereas the initialised query just answers false.
  AdsHub::SetCurrent(nullptr);
  EXPECT_THROW(InterstitialAd("unit"), std::logic_error);
  EXPECT_FALSE(MobileAds::IsInitialized());
}

}  // namespace
}  // namespace platform::sdk
