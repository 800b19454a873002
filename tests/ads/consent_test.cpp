// Before the player accepts the privacy policy nothing leaves the game: no network starts, no ad
// is asked for, and analytics events wait for the answer.
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "analytics/consent.h"
#include "analytics/report.h"

using namespace game;

using testing_support::AdsFixture;

namespace {

// Runs the ad components with no accepted policy in the settings, so each test decides when and
// how the player answers. SetUp asks Consented() and leaves "PrivacyPolicy" unset on false; a test
// then acts, gives the answer itself and counts what went out.
class ConsentTest : public AdsFixture {
 protected:
  bool Consented() override { return false; }
  int Events(const char* name) { return game->analytics().count(name); }
  // Requested counts interstitials unless told otherwise, so the format is passed too: 3 networks
  // by 4 formats, 12 counters in one sum.
  int AllRequests() {
    int n = 0;
    for (Network net : {Network::AdMob, Network::AppLovin, Network::ThirdNet})
      for (Format f : {Format::Interstitial, Format::Rewarded, Format::Banner, Format::Native}) n += Requested(net, f);
    return n;
  }
};

TEST_F(ConsentTest, NothingIsRequestedBeforeConsentAndEverythingStartsAfterIt) {
  Placement(AdLocation::Selection);
  AdMob_Vorn::RequestBanner();
  rewarded->ShowRewardedAd();
  Frames(5);
  EXPECT_EQ(AllRequests(), 0);
  EXPECT_FALSE(platform::sdk::MobileAds::IsInitialized());
  EXPECT_FALSE(checker->busy);

  prefs().SetInt("PrivacyPolicy", 1);
  consent::Accepted();
  Frames(2);
  EXPECT_TRUE(platform::sdk::MobileAds::IsInitialized());
  // These counters stood at 0 before the answer, so 1 means a single load: the calls turned away
  // earlier add no second one.
  EXPECT_EQ(Requested(Network::AdMob, Format::Interstitial), 1);
  EXPECT_EQ(Requested(Network::AdMob, Format::Rewarded), 1);
  EXPECT_EQ(Requested(Network::AppLovin, Format::Rewarded), 1);
  EXPECT_EQ(Requested(Network::AppLovin, Format::Interstitial), 1);
  EXPECT_EQ(Requested(Network::ThirdNet, Format::Rewarded), 1);
}

TEST_F(ConsentTest, EventsAreHeldUntilAcceptedAndSentInOrder) {
  analytics::Report("level_start", {{"level_no", 3}});
  analytics::Report("level_finish", {{"level_no", 3}});
  EXPECT_EQ(Events("level_start"), 0);
  EXPECT_EQ(analytics::HeldCount(), 2);
  prefs().SetInt("PrivacyPolicy", 1);
  consent::Accepted();
  // Exactly two, so nothing is sent twice; an ASSERT, because the next lines index both entries.
  ASSERT_EQ(game->analytics().reports().size(), 2u);
  EXPECT_EQ(game->analytics().reports()[0].name, "level_start");
  EXPECT_EQ(game->analytics().reports()[1].name, "level_finish");
  EXPECT_EQ(analytics::HeldCount(), 0);
}

TEST_F(ConsentTest, EventsAreDroppedWhenDeclined) {
  analytics::Report("level_start", {{"level_no", 3}});
  consent::Declined();
  prefs().SetInt("PrivacyPolicy", 1);
  // Goes out on the stored answer alone, without a call to Accepted, and does not bring the
  // dropped level_start with it.
  analytics::Report("level_finish", {{"level_no", 3}});
  EXPECT_EQ(Events("level_start"), 0);
  EXPECT_EQ(Events("level_finish"), 1);
}

}  // namespace
