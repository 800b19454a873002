// The store: energy for coins and its toasts, the videos and what their grants pay, tabs and the
// refill countdown.
#include <gtest/gtest.h>

#include "ads/admob_vorn.h"
#include "ads/data_vorn.h"
#include "menus/home_fixture.h"
#include "menus/main_menu.h"
#include "menus/store.h"
#include "platform/sdk/applovin.h"
#include "platform/sdk/video_ads.h"

using namespace game;

using testing_support::HomeFixture;
namespace sdk = platform::sdk;

namespace {

// Exercises the store panel on top of the home menu: buying energy with coins, asking for rewarded
// videos, switching tabs and reading the refill countdown. Open seeds the balances and leaves
// every ad network empty, and Ready then gives one network a video, so it must come after Open. A
// video request stores a code in currentReward, and the grant pays by that code when the video
// finishes. Results are read from the profile, prefs, toasts, analytics events and the two energy
// bars, and the last test cuts the run short to see what had been committed.
class StoreTest : public HomeFixture {
 protected:
  // The prefs are written before LoadHome so that the profile and the energy start from them. With
  // no network holding a video, a test that wants one has to call Ready.
  Store& Open(int coins, int energyPoints) {
    prefs().SetInt("Coins", coins);
    prefs().SetInt("EnergyPoints", energyPoints);
    prefs().SetString("LastSavedTime", "2026-06-01T12:00:00");
    for (auto n : {sdk::Network::AdMob, sdk::Network::AppLovin, sdk::Network::ThirdNet})
      game->ads().ForceEmpty(n, sdk::Format::Rewarded);
    LoadHome();
    Get<MainMenu>().OpenStore();
    Frames(1);
    return Get<Store>();
  }
  // Each network's own start-up and load calls come first, then the chosen one is forced ready.
  // The others are still empty from Open, so the test knows which network must serve the request.
  void Ready(sdk::Network n) {
    sdk::VideoAds::Initialize("test-game", false);
    sdk::AppLovin::InitializeSdk();
    sdk::AppLovin::LoadRewardedInterstitial();
    AdMob_Vorn::CreateAndLoadRewardedAd();
    game->ads().ForceReady(n, sdk::Format::Rewarded);
    Frames(1);
  }
  // Counts by sprite, adding 1 for each of segments 0 to 9 that shows the lit image, so 9 points
  // should give 9.
  int LitSegments(const std::string& bar) {
    int lit = 0;
    for (int i = 0; i < 10; ++i) lit += SpriteOf(bar + "/Seg" + std::to_string(i)) == "ui/energy_bar_up";
    return lit;
  }
  const std::string kBar = "StorePanel/Window/EnergyContent/EnergyBar";
  const std::string kPopupBar = "StorePanel/Window/EnergyPopup/Bar";
  const std::string kText = "StorePanel/Window/EnergyContent/EnergyText";
  const std::string kPopupText = "StorePanel/Window/EnergyPopup/Text";
};

// An empty toast means that no toast at all may appear, which the test checks by count.
struct CoinsCase {
  int coins, energy;
  const char* toast;
  int coinsAfter, energyAfter;
};
class EnergyForCoinsTest : public StoreTest, public ::testing::WithParamInterface<CoinsCase> {};

TEST_P(EnergyForCoinsTest, OnePointForAHundredCoinsUnlessPoorOrFull) {
  const CoinsCase c = GetParam();
  Open(c.coins, c.energy);
  // Taken after the store is open, so toasts from loading the menu do not count against the
  // purchase.
  const int toasts = game->device().toastCount();
  Get<Store>().EnergyWithCoins();
  EXPECT_EQ(profile().GetCoins(), c.coinsAfter);
  EXPECT_EQ(energy().energyPoints, c.energyAfter);
  if (*c.toast) {
    EXPECT_EQ(LastToast(), c.toast);
  } else {
    EXPECT_EQ(game->device().toastCount(), toasts);
  }
}

// With 99 coins and full energy the coins toast wins, which fixes the order of the two checks. The
// last case is the only purchase: 250 - 100 leaves 150, and 4 points become 5.
INSTANTIATE_TEST_SUITE_P(Cases, EnergyForCoinsTest,
                         ::testing::Values(CoinsCase{99, 5, "Not Enough Coins", 99, 5},
                                           CoinsCase{100, 10, "Energy Already Full", 100, 10},
                                           CoinsCase{99, 10, "Not Enough Coins", 99, 10},
                                           CoinsCase{250, 4, "", 150, 5}));

// Both limits are met at once: 9 + 1 reaches the full 10 and 100 - 100 leaves no coins.
TEST_F(StoreTest, TheLastPointFillsBothBarsAndSaysSo) {
  Store& store = Open(100, 9);
  EXPECT_EQ(LitSegments(kBar), 9);
  store.EnergyWithCoins();
  EXPECT_EQ(profile().GetCoins(), 0);
  EXPECT_EQ(energy().energyPoints, 10);
  EXPECT_EQ(TextOf("StorePanel/Window/CoinsBox/CoinsText"), "00");
  EXPECT_EQ(LitSegments(kBar), 10);
  EXPECT_EQ(LitSegments(kPopupBar), 10);
  EXPECT_EQ(TextOf(kText), "Energy Full");
  EXPECT_TRUE(Active("StorePanel/Window/EnergyPopup/Anim1"));
  // Just over a second is enough for the popup's animation to go off again, while the text must
  // stay and not fall back to a countdown.
  Seconds(1.1);
  EXPECT_EQ(TextOf(kText), "Energy Full");
  EXPECT_FALSE(Active("StorePanel/Window/EnergyPopup/Anim1"));
}

// The countdown goes on only if the points after the grant are still below ten.
struct VideoCase {
  int energy, energyAfter;
  bool countdownGoesOn;
};
class EnergyVideoTest : public StoreTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(EnergyVideoTest, AFinishedEnergyVideoAddsFourPointsUpToTen) {
  const VideoCase c = GetParam();
  Store& store = Open(0, c.energy);
  Frames(2);
  // The label must already hold text before the video, or the checks on it afterwards would prove
  // little.
  ASSERT_NE(TextOf(kText), "");
  Ready(sdk::Network::ThirdNet);
  store.EnergyWithVideo();
  // The code for energy; the pack tests below expect 1 for coins and 2 for cash.
  EXPECT_EQ(store.currentReward, 3);
  Seconds(20);
  EXPECT_EQ(LastToast(), "Reward has added");
  EXPECT_EQ(energy().energyPoints, c.energyAfter);
  EXPECT_EQ(LitSegments(kBar), c.energyAfter);
  EXPECT_EQ(LitSegments(kPopupBar), c.energyAfter);
  // rfind with position 0 can match only at the start, so this asks whether the label begins with
  // the countdown's wording.
  EXPECT_EQ(TextOf(kText).rfind(store.nextRefillText, 0) == 0, c.countdownGoesOn);
  EXPECT_EQ(TextOf(kPopupText).empty(), !c.countdownGoesOn);
  auto ev = game->analytics().last("rewarded_video_ads").value();
  EXPECT_EQ(std::get<std::string>(ev.at("placement")), "store");
  EXPECT_EQ(std::get<std::string>(ev.at("reward")), "energy");
}

// 8 + 4 would be 12 and is cut to 10, which ends the countdown; 3 + 4 gives 7 and leaves it
// running.
INSTANTIATE_TEST_SUITE_P(Points, EnergyVideoTest, ::testing::Values(VideoCase{8, 10, false}, VideoCase{3, 7, true}));

struct PackCase {
  // A pointer to the store's member function, so one test body can send either pack's request.
  void (Store::*request)();
  int reward;
  const char* key;
  const char* rewardName;
};
class PackVideoTest : public StoreTest, public ::testing::WithParamInterface<PackCase> {};

TEST_P(PackVideoTest, APackVideoPaysAThousandAndEveryLaterGrantPaysAgain) {
  const PackCase c = GetParam();
  Store& store = Open(0, 10);
  Ready(sdk::Network::ThirdNet);
  (store.*c.request)();
  EXPECT_EQ(store.currentReward, c.reward);
  Seconds(20);
  EXPECT_EQ(prefs().GetInt(c.key), 1000);
  EXPECT_EQ(std::get<std::string>(game->analytics().last("rewarded_video_ads").value().at("reward")), c.rewardName);
  Data_Vorn::RewardedAdWatched();  // the code stays set
  // The grant called directly, with no video behind it, pays by the same code: 1000 becomes 2000.
  EXPECT_EQ(prefs().GetInt(c.key), 2000);
}

INSTANTIATE_TEST_SUITE_P(Packs, PackVideoTest,
                         ::testing::Values(PackCase{&Store::RewardCoinPack1, 1, "Coins", "coins"},
                                           PackCase{&Store::RewardCashPack1, 2, "Cash", "cash"}));

TEST_F(StoreTest, NoVideoEndsTheRequestWithAToastAndNoReport) {
  Store& store = Open(0, 10);
  // Ready is not called here, so all networks are still empty from Open.
  store.RewardCoinPack1();
  EXPECT_EQ(LastToast(), "Video ad not available at this time");
  // No code is left behind, so a later grant finds no pack to pay.
  EXPECT_EQ(store.currentReward, 0);
  EXPECT_EQ(game->analytics().count("rewarded_video_ads"), 0);
}

TEST_F(StoreTest, AVideoOnlyTheFirstNetworkHoldsPassesTheTestButIsNeverShown) {
  Store& store = Open(0, 10);
  Ready(sdk::Network::AdMob);
  store.RewardCoinPack1();
  // The request got past the availability test, so its code is set and one event is reported,
  // though no video plays and no coins arrive.
  EXPECT_EQ(store.currentReward, 1);
  EXPECT_EQ(LastToast(), "Video ad not available at this time");
  Seconds(20);
  EXPECT_EQ(profile().GetCoins(), 0);
  EXPECT_EQ(game->analytics().count("rewarded_video_ads"), 1);
}

TEST_F(StoreTest, TabsSwitchOnceAndTheOpenTabStays) {
  Store& store = Open(0, 10);
  EXPECT_EQ(store.currentPanel.get(), Obj("StorePanel/Window/CoinsContent"));
  // Opening the tab that is already open must leave its content and its mark on, not close them as
  // part of a switch.
  store.OpenCoinsPanel();
  EXPECT_TRUE(Active("StorePanel/Window/CoinsContent"));
  EXPECT_TRUE(Active("StorePanel/Window/CoinsTab/Selected"));
  Click("StorePanel/Window/EnergyTab");
  EXPECT_TRUE(Active("StorePanel/Window/EnergyContent"));
  EXPECT_FALSE(Active("StorePanel/Window/CoinsContent"));
  EXPECT_TRUE(Active("StorePanel/Window/EnergyTab/Selected"));
  EXPECT_FALSE(Active("StorePanel/Window/CoinsTab/Selected"));
  EXPECT_EQ(TextOf("StorePanel/Window/CoinsContent/CoinPack/Counter"), "0 / 1");
}

TEST_F(StoreTest, TheCountdownReadsMinutesAndTwoDigitSeconds) {
  Store& store = Open(0, 4);
  // 61 seconds are one minute and one second: the second is padded to 01, the minute is not.
  EXPECT_EQ(store.Countdown(61), "Next Refill In  1:01");
  EXPECT_EQ(store.Countdown(600), "Next Refill In  10:00");
  Frames(2);
  // Compared with the live number of seconds, as time has already run since the menu loaded.
  EXPECT_EQ(TextOf(kText), store.Countdown(energy().secondsForNextRefill));
  EXPECT_EQ(TextOf(kPopupText), TextOf(kText));
}

// Coins paid and points bought reach the store in the same commit: a crash keeps both or neither.
TEST_F(StoreTest, APurchaseAndItsPaymentSurviveACrashTogether) {
  // The expected values are those found in the prefs after the restart.
  struct Case {
    int framesBeforeCrash;
    int coins, energyPoints;
  };
  // With no frame run the purchase is not yet committed and the old 250 and 4 come back; after one
  // frame both new values, 150 and 5, are there. A mix of the two, such as 150 with 4, fails.
  for (const Case c : {Case{0, 250, 4}, Case{1, 150, 5}}) {
    Open(250, 4).EnergyWithCoins();
    Frames(c.framesBeforeCrash);
    // Ends the run without its orderly shutdown, so only what was already committed can be read
    // back.
    Relaunch(/*orderly=*/false);
    EXPECT_EQ(prefs().GetInt("Coins"), c.coins) << c.framesBeforeCrash;
    EXPECT_EQ(prefs().GetInt("EnergyPoints"), c.energyPoints) << c.framesBeforeCrash;
  }
  Store& store = Open(0, 3);
  Ready(sdk::Network::ThirdNet);
  store.EnergyWithVideo();
  Seconds(20);
  // Makes sure the grant took place (3 + 4) before the crash is tried on it.
  ASSERT_EQ(energy().energyPoints, 7);
  Relaunch(/*orderly=*/false);
  EXPECT_EQ(prefs().GetInt("EnergyPoints"), 7);
}

}  // namespace
