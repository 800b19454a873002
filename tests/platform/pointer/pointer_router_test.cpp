// The primary pointer's one path: ad overlays first, then input, then the UI.
#include "platform/pointer/pointer_router.h"

#include "platform/sdk/ads_hub.h"
#include "platform/sdk/mobile_ads.h"
#include "platform/ui/ui_fixture.h"

namespace platform::testing {
namespace {

// Shows an interstitial (and a top banner when asked) through the SDK, as the game does.
struct ShownAd {
  sdk::InterstitialAd ad{"unit"};
  sdk::BannerView banner{"banner-unit", sdk::AdSize::Banner, sdk::AdPosition::Top};
  ShownAd(sdk::AdsHub& hub, bool card, bool withBanner) {
    hub.ForceReady(sdk::Network::AdMob, sdk::Format::Interstitial);
    hub.ForceReady(sdk::Network::AdMob, sdk::Format::Banner);
    ad.LoadAd(sdk::AdRequest::Builder().Build());
    if (withBanner) banner.LoadAd(sdk::AdRequest::Builder().Build());
    for (int i = 0; i < 5; ++i) hub.Tick(1.f / 60);
    if (card) ad.Show();
    hub.Tick(1.f / 60);
  }
};

TEST(Overlays, ShownAdGetsACardWithACloseButtonAndBannersSitAtTheirEdge) {
  sdk::AdsHub hub(sdk::AdsConfig{}, 1);
  sdk::AdsHub::SetCurrent(&hub);
  Vec2 screen{1280, 720};
  EXPECT_FALSE(LayoutOverlays(screen, &hub).card);

  ShownAd shown(hub, true, true);
  ASSERT_TRUE(hub.showing());
  OverlayLayout l = LayoutOverlays(screen, &hub);
  ASSERT_TRUE(l.card);
  EXPECT_TRUE(l.cardRect.Contains(screen * 0.5f));
  EXPECT_TRUE(l.cardRect.Contains(l.closeButton.center()));
  EXPECT_GT(l.closeButton.center().x, l.cardRect.center().x);
  ASSERT_EQ(l.banners.size(), 1u);
  EXPECT_FLOAT_EQ(l.banners[0].max.y, screen.y);
  EXPECT_FLOAT_EQ(l.banners[0].size().x, 320);

  // The close button is how a player skips: the card goes away.
  hub.SkipShownAd();
  hub.Tick(1.f / 60);
  EXPECT_FALSE(LayoutOverlays(screen, &hub).card);
  sdk::AdsHub::SetCurrent(nullptr);
}

class RouterTest : public UiTest {
 protected:
  void SetUp() override {
    sdk::AdsHub::SetCurrent(&hub);
    ui.SetScreenSize(1920, 1080);
    // A full-screen button under everything, so any press that reaches the UI is seen.
    Json button = {
        {"name", "Play"},
        {"ui", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}}},
        {"components",
         Json::array(
             {{{"type", "Image"}},
              {{"type", "Button"},
               {"onClick", Json::array({{{"target", "/Probe"}, {"component", "UiProbe"}, {"method", "Ping"}}})}}})}};
    Load(Json::array({{{"name", "Probe"}, {"components", Json::array({{{"type", "UiProbe"}}})}},
                      CanvasWith(Json::array({button}))}));
    probe = Get<UiProbe>("/Probe");
  }
  void TearDown() override { sdk::AdsHub::SetCurrent(nullptr); }

  void Press(Vec2 p) {
    router.Down(p);
    router.Move(p + Vec2{3, 0});
    router.Up(p + Vec2{3, 0});
    engine.Frame(1.0 / 60);  // the input layer takes what arrived
  }
  bool InputSawAPress() const {
    return !input.touches().empty() || Input::GetMouseButton(0) || Input::GetMouseButtonUp(0);
  }

  sdk::AdsHub hub{sdk::AdsConfig{}, 1};
  Input input;
  PointerRouter router{&hub, &input, &ui};
  UiProbe* probe = nullptr;
};

TEST_F(RouterTest, APressOnTheGameReachesInputThenTheUi) {
  EXPECT_EQ(router.LandingAt({960, 540}), PressLanding::Game);
  router.Down({960, 540});
  EXPECT_TRUE(router.held());
  EXPECT_EQ(router.press().pressed.get(), Find("/Canvas/Play"));
  engine.Frame(1.0 / 60);
  EXPECT_TRUE(Input::GetMouseButton(0));
  router.Up({960, 540});
  EXPECT_EQ(probe->calls, std::vector<std::string>{"Ping"});
  EXPECT_FALSE(router.held());
}

TEST_F(RouterTest, AShownAdCardTakesEveryPressAndNothingOfItReachesTheGame) {
  ShownAd shown(hub, true, false);
  ASSERT_TRUE(hub.showing());
  OverlayLayout l = router.overlays();
  ASSERT_TRUE(l.card);

  // Beside the card: nothing happens, and the game below still gets nothing.
  Vec2 beside{l.cardRect.min.x / 2, 540};
  EXPECT_EQ(router.LandingAt(beside), PressLanding::AdBackdrop);
  Press(beside);
  EXPECT_TRUE(hub.showing());

  // On the card: the ad is clicked, not skipped.
  EXPECT_EQ(router.LandingAt(l.cardRect.center()), PressLanding::AdCard);
  Press(l.cardRect.center());
  EXPECT_TRUE(hub.showing());

  // The close button skips it.
  EXPECT_EQ(router.LandingAt(l.closeButton.center()), PressLanding::AdClose);
  Press(l.closeButton.center());
  hub.Tick(1.f / 60);
  EXPECT_FALSE(hub.showing());
  EXPECT_TRUE(probe->calls.empty());
  EXPECT_FALSE(InputSawAPress());

  // With the card gone the same point is the game's again.
  Press(l.closeButton.center());
  EXPECT_EQ(probe->calls, std::vector<std::string>{"Ping"});
}

TEST_F(RouterTest, ABannerTakesItsPressButNotTheRestOfTheScreen) {
  ShownAd shown(hub, false, true);
  OverlayLayout l = router.overlays();
  ASSERT_EQ(l.banners.size(), 1u);
  EXPECT_EQ(router.LandingAt(l.banners[0].center()), PressLanding::Banner);
  Press(l.banners[0].center());
  EXPECT_TRUE(probe->calls.empty());
  EXPECT_FALSE(InputSawAPress());
  Press({960, 300});
  EXPECT_EQ(probe->calls, std::vector<std::string>{"Ping"});
}

}  // namespace
}  // namespace platform::testing
