// The adapters' own rules: AppLovin's text events, the AdMob banner size, the native panel.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ads/ads_fixture.h"
#include "ads/native_ads_controller.h"
#include "platform/engine/log.h"
#include "platform/media/audio_mixer.h"
#include "platform/services/device.h"

using testing_support::AdsFixture;

namespace {

class AdapterTest : public AdsFixture {
 protected:
  void Event(const std::string& text) {
    game->ads().DeliverAppLovinEvent(text);
    Frames(1);
  }
  // Frames of a second: for waits of minutes.
  void RunFor(int seconds) {
    for (int i = 0; i < seconds; ++i) game->Frame(1.0);
  }
  // Grants reach no receiver here; the router says so in the log, once per grant.
  static bool Granted() { return platform::Log::Contains("no store to take it"); }
};

struct RewardText {
  const char* text;
  bool granted;
};

class RewardTextTest : public AdapterTest, public ::testing::WithParamInterface<RewardText> {};

// Starting from silence gives a second sign of a grant besides the log: an approved reward raises
// the volume to 1, and a refused text leaves it at 0.
TEST_P(RewardTextTest, AGrantNeedsAnAmountAndACurrency) {
  platform::AudioMixer::SetMasterVolume(0.f);
  Event(GetParam().text);
  EXPECT_EQ(Granted(), GetParam().granted) << GetParam().text;
  EXPECT_EQ(platform::AudioMixer::MasterVolume(), GetParam().granted ? 1.f : 0.f);
}

// A fractional amount and a surplus field are accepted. A missing currency, a word for the amount
// and an empty amount are each refused.
INSTANTIATE_TEST_SUITE_P(Texts, RewardTextTest,
                         ::testing::Values(RewardText{"REWARDAPPROVEDINFO|10|coins", true},
                                           RewardText{"REWARDAPPROVEDINFO|2.5|coins|extra", true},
                                           RewardText{"REWARDAPPROVEDINFO", false},
                                           RewardText{"REWARDAPPROVEDINFO|10", false},
                                           RewardText{"REWARDAPPROVEDINFO|ten|coins", false},
                                           RewardText{"REWARDAPPROVEDINFO||coins", false}));

// Compares with a count taken just before the event, so start-up requests do not matter and
// exactly one new request must follow.
TEST_F(AdapterTest, AnApprovedRewardLoadsTheNextRewardedInterstitial) {
  int asked = Requested(Network::AppLovin, Format::Rewarded);
  Event("REWARDAPPROVEDINFO|1|coins");
  EXPECT_EQ(Requested(Network::AppLovin, Format::Rewarded), asked + 1);
}

TEST_F(AdapterTest, ALoadFailedStormOutsideTheMenuReloadsExactlyAHundredTimes) {
  // The start-up load fails, and so does every reload; the retries, 64 s apart at most, take
  // well under two hours.
  Empty(Network::AppLovin, Format::Rewarded);
  RunFor(2 * 3600);
  EXPECT_EQ(lovin->count, 100);
  EXPECT_EQ(Requested(Network::AppLovin, Format::Rewarded), 1 + 100);
  Event("LOADFAILED");
  RunFor(100);
  EXPECT_EQ(Requested(Network::AppLovin, Format::Rewarded), 101);
  // Any event received in the menu scene starts the count again.
  lovin->MenuSceneName = engine().activeSceneIndex();
  Event("LOADEDINTER");
  EXPECT_EQ(lovin->count, 0);
  Event("LOADFAILED");
  RunFor(65);
  EXPECT_EQ(Requested(Network::AppLovin, Format::Rewarded), 102);
}

// Loads that fail at once are tried again 2 s later, then 4, 8 ... up to 64 s apart, in the menu
// (where the count of tries starts again with every event) as in a paused level; a load that
// fills starts the delays again from 2 s.
TEST_F(AdapterTest, FailedRewardedLoadsAreRetriedWithAGrowingDelay) {
  lovin->MenuSceneName = engine().activeSceneIndex();
  engine().SetTimeScale(0);
  Empty(Network::AppLovin, Format::Rewarded);
  auto gaps = [&](int n) {
    std::vector<int> out;
    int seen = Requested(Network::AppLovin, Format::Rewarded);
    double last = engine().unscaledTime();
    while (int(out.size()) < n && engine().unscaledTime() < last + 1000) {
      game->Frame(0.25);
      if (int now = Requested(Network::AppLovin, Format::Rewarded); now != seen) {
        seen = now;
        out.push_back(int(std::lround(engine().unscaledTime() - last)));
        last = engine().unscaledTime();
      }
    }
    return out;
  };
  EXPECT_EQ(gaps(7), (std::vector<int>{2, 4, 8, 16, 32, 64, 64}));
  Event("LOADEDREWARDED");
  Event("LOADFAILED");
  EXPECT_EQ(gaps(1), std::vector<int>{2});
  engine().SetTimeScale(1);
}

TEST_F(AdapterTest, VideoEventsMuteAndRestoreTheGame) {
  // A level other than 0 or 1 makes both changes visible. The stop event sets full volume, not the
  // 0.4 from before.
  platform::AudioMixer::SetMasterVolume(0.4f);
  int preloads = Requested(Network::AppLovin);
  Event("VIDEOBEGAN");
  EXPECT_EQ(platform::AudioMixer::MasterVolume(), 0.f);
  // The start of a video also asks for one interstitial, the format Requested counts by default.
  EXPECT_EQ(Requested(Network::AppLovin), preloads + 1);
  Event("VIDEOSTOPPED");
  EXPECT_EQ(platform::AudioMixer::MasterVolume(), 1.f);
  // Without reachability every event is ignored.
  game->network().OverrideReachable(false);
  Event("VIDEOBEGAN");
  EXPECT_EQ(platform::AudioMixer::MasterVolume(), 1.f);
}

// The end of a video gives the game back the volume of the player's sound setting.
TEST_F(AdapterTest, TheEndOfAVideoRestoresTheSoundSetting) {
  for (const char* ev : {"HIDDENINTER", "VIDEOSTOPPED", "REWARDAPPROVEDINFO|1|coins"})
    for (int sound : {0, 1}) {
      prefs().SetInt("Sound", sound);
      Event("VIDEOBEGAN");
      ASSERT_EQ(platform::AudioMixer::MasterVolume(), 0.f);
      Event(ev);
      EXPECT_EQ(platform::AudioMixer::MasterVolume(), float(sound)) << ev << " with Sound " << sound;
    }
}

// The safe area is 0 wide, so the width comes from the screen: 1280 pixels at a device scale of 2
// give 640.
TEST_F(AdapterTest, AdaptiveBannerUsesTheScreenWidthWhenTheSafeAreaHasNone) {
  game->device().SetScreenSize(1280, 720);
  game->device().SetSafeArea({0, 0, 0, 720});
  game->ads().SetDeviceScale(2.f);
  platform::sdk::AdSize size = AdMob_Vorn::AdaptiveSize();
  // Put back before the checks, because the ad networks outlive this test.
  game->ads().SetDeviceScale(1.f);
  EXPECT_EQ(size.Width, 640);
  EXPECT_EQ(size.AdType, platform::sdk::AdSize::Type::AnchoredAdaptive);
  EXPECT_TRUE(platform::Log::Contains("requesting width: 640"));
}

// The failed ready test makes the first new request. The successful one and the show together add
// just one more, which gives asked + 2.
TEST_F(AdapterTest, AdMobRequestsTheNextInterstitialAfterEveryShowAndReadyTest) {
  Empty(Network::AdMob, Format::Interstitial);
  int asked = Requested(Network::AdMob);
  EXPECT_FALSE(AdMob_Vorn::IsInterstitialReady());
  EXPECT_EQ(Requested(Network::AdMob), asked + 1);
  Ready(Network::AdMob, Format::Interstitial);
  EXPECT_TRUE(AdMob_Vorn::IsInterstitialReady());
  AdMob_Vorn::ShowInterstitial();
  EXPECT_EQ(Shown(Network::AdMob), 1);
  EXPECT_EQ(Requested(Network::AdMob), asked + 2);
}

TEST_F(AdapterTest, NativePanelFillsInTheFrameAfterTheAdArrives) {
  Ready(Network::AdMob, Format::Native);
  auto* panel = engine().CreateObject("NativePanel");
  auto* holder = engine().CreateObject("NativeAd");
  // Kept inactive while its fields are filled, so the component is switched on only once its
  // panel, texts and image are in place.
  holder->SetActive(false);
  auto* native = holder->AddComponent<Native_AdsController>();
  native->nativePanel = panel;
  native->headline = engine().CreateObject("Headline", &panel->transform())->AddComponent<platform::Text>();
  auto* cta = engine().CreateObject("CallToAction", &panel->transform());
  native->text_btn = engine().CreateObject("Label", &cta->transform())->AddComponent<platform::Text>();
  native->mainImage = engine().CreateObject("Image", &panel->transform())->AddComponent<platform::Image>();
  holder->SetActive(true);
  // Switching on hides the panel at once and leaves the status at Progress; the panel returns when
  // the ad has arrived.
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(native->adStatus, AdStatus::Progress);
  Frames(3);
  EXPECT_EQ(native->adStatus, AdStatus::Loaded);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(native->headline->text, game->ads().config().native.headline);
  // The click target is the button object above the label: text_btn sits on "Label", whose parent
  // is "CallToAction".
  EXPECT_EQ(native->newNativeAd->CallToActionObject(), "CallToAction");
  EXPECT_TRUE(native->mainImage->sprite);
  // Filling the panel counts as one show of the native ad.
  EXPECT_EQ(Shown(Network::AdMob, Format::Native), 1);
}

}  // namespace
