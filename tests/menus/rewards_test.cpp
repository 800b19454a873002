// Achievements claimed for coins, and the daily rewards with their double-reward video.
#include <gtest/gtest.h>

#include "ads/admob_vorn.h"
#include "ads/data_vorn.h"
#include "core/money.h"
#include "menus/achievements_manager.h"
#include "menus/daily_reward_panel.h"
#include "menus/home_fixture.h"
#include "menus/main_menu.h"
#include "menus/store.h"
#include "platform/sdk/video_ads.h"

using namespace game;

using testing_support::HomeFixture;
namespace sdk = platform::sdk;

namespace {

// Drives the achievements list and the daily reward panel through the loaded home menu: tests seed
// stored prefs, act by click or direct call, then compare prefs, profile balances, labels and the
// objects shown. The achievement tests seed before LoadHome, while the daily tests find the menu
// already loaded by SetUp and seed before showing the panel. A claim pays at once, and on some
// days a rewarded video may pay the same day again. The IsDailyReward pref joins that button to
// the later grant: it is 1 while the request runs and must be back at 0 however the video ends.
class AchievementsTest : public HomeFixture {
 protected:
  // The menu has to be loaded first, as the manager is looked up in the running scene. The single
  // frame lets the panel settle before its entries are read.
  AchievementsManager& Open() {
    Get<AchievementsManager>().ShowPanel();
    Frames(1);
    return Get<AchievementsManager>();
  }
  // The number is the one used in the pref keys and as index into the manager's achievements, so
  // Entry(3, "ClaimButton") belongs to Achievement3Available.
  std::string Entry(int j, const char* part) {
    return "AchievementsPanel/Window/Entry" + std::to_string(j) + "/" + part;
  }
};

TEST_F(AchievementsTest, ClaimedWinsOverAvailableAndAvailableShowsItsButton) {
  // Entry 3 gets both flags, entry 5 only the available one and entry 1 neither, which covers
  // claimed, claimable and still locked.
  prefs().SetInt("Achievement3Available", 1);
  prefs().SetInt("Achievement3Claimed", 1);
  prefs().SetInt("Achievement5Available", 1);
  LoadHome();
  Open();
  EXPECT_TRUE(Active(Entry(3, "ClaimedImage")));
  EXPECT_FALSE(Active(Entry(3, "ClaimButton")));
  EXPECT_TRUE(Active(Entry(5, "ClaimButton")));
  EXPECT_FALSE(Active(Entry(5, "ClaimedImage")));
  EXPECT_FALSE(Active(Entry(1, "ClaimButton")));
  EXPECT_FALSE(Active(Entry(1, "ClaimedImage")));
  EXPECT_TRUE(Active("MainPanel/AchievementsButton/Notification"));
}

TEST_F(AchievementsTest, AClaimPaysItsRewardThroughTheProfile) {
  prefs().SetInt("Coins", 40);
  prefs().SetInt("Achievement6Available", 1);
  // A second reward stays unclaimed throughout, so the marker check below shows that one claim
  // puts the marker out whatever else is waiting.
  prefs().SetInt("Achievement2Available", 1);
  LoadHome();
  AchievementsManager& m = Open();
  // Read from the manager, so the sums below hold for whatever amount the entry carries.
  const int reward = m.achievements[6].reward;
  Click(Entry(6, "ClaimButton"));
  EXPECT_EQ(profile().GetCoins(), 40 + reward);
  EXPECT_EQ(prefs().GetInt("Coins"), 40 + reward);
  EXPECT_EQ(prefs().GetInt("Achievement6Claimed"), 1);
  EXPECT_EQ(prefs().GetInt("Achievement6Available"), 0);
  EXPECT_TRUE(Active(Entry(6, "ClaimedImage")));
  EXPECT_FALSE(Active(Entry(6, "ClaimButton")));
  EXPECT_FALSE(Active("MainPanel/AchievementsButton/Notification"));  // even with number 2 still waiting
  EXPECT_EQ(TextOf("MainPanel/CoinsBox/CoinsText"), std::to_string(40 + reward));
  profile().AddCoins(5);  // a later change keeps the claim
  // If the claim had written only the pref and gone past the profile, this later change would have
  // stored 45 and lost the reward.
  EXPECT_EQ(prefs().GetInt("Coins"), 45 + reward);
}

TEST_F(AchievementsTest, TheMenuMarksAWaitingRewardWithoutOpeningTheList) {
  prefs().SetInt("Achievement4Available", 1);
  LoadHome();
  const std::string marker = "MainPanel/AchievementsButton/Notification";
  EXPECT_TRUE(Active(marker)) << "on the first showing of the menu";

  // A claim hides the marker; a reward that turns up while another panel is open lights it again
  // when the main panel comes back.
  Open();
  Click(Entry(4, "ClaimButton"));
  Get<AchievementsManager>().HidePanel();
  EXPECT_FALSE(Active(marker));
  // Play leaves the main panel, so the pref below changes while the marker is out of sight and
  // only the return can pick it up.
  Click("MainPanel/PlayButton");
  prefs().SetInt("Achievement6Available", 1);
  Click("ModePanel/BackButton");
  Frames(1);
  EXPECT_TRUE(Active(marker));
}

// ---- daily rewards ----

class DailyTest : public HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    LoadHome();
  }
  DailyRewardPanel& Panel() { return Get<DailyRewardPanel>(); }
};

// Balances are totals after the claim, counted from an empty profile, not amounts added.
struct DayCase {
  int day;
  int coins, cash;
  const char* owned;  // key set to 1, or ""
  bool doubleOffered;
};
class DayTest : public DailyTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DayTest, EachDayCreditsItsReward) {
  const DayCase c = GetParam();
  // Raising the event directly skips the stored day and the panel's own choice, which is how days
  // 0 and 8, outside the week, can be tried at all.
  Panel().onClaimPrize.Invoke(c.day);
  EXPECT_EQ(profile().GetCoins(), c.coins);
  EXPECT_EQ(profile().GetCash(), c.cash);
  if (*c.owned) {
    EXPECT_EQ(prefs().GetInt(c.owned), 1);
  }
  EXPECT_EQ(TextOf("MainPanel/CoinsBox/CoinsText"), FormatMoney(c.coins));
  EXPECT_EQ(TextOf("MainPanel/CashBox/CashText"), FormatMoney(c.cash));
}

// Days 2, 6 and 7 give a vehicle and leave both balances at zero; days 0 and 8 must change
// nothing.
INSTANTIATE_TEST_SUITE_P(Days, DayTest,
                         ::testing::Values(DayCase{1, 5000, 0, "", true}, DayCase{2, 0, 0, "Van4", false},
                                           DayCase{3, 0, 10000, "", true}, DayCase{4, 20000, 0, "", true},
                                           DayCase{5, 0, 50000, "", true}, DayCase{6, 0, 0, "Truck2", false},
                                           DayCase{7, 0, 0, "Truck5", false}, DayCase{0, 0, 0, "", false},
                                           DayCase{8, 0, 0, "", false}));

TEST_F(DailyTest, AClaimOffersTheDoubleOnlyOnCurrencyDays) {
  const std::string button = "DailyRewardPanel/Window/DoubleRewardButton";
  for (int day = 1; day <= 7; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    prefs().SetInt("DailyRewards.NextDay", day);
    // Dropping the stored last claim makes each round start as if nothing had been claimed, so
    // seven claims can follow one another in a single run.
    prefs().Delete("DailyRewards.LastClaim");
    Panel().ShowPanel();
    Click("DailyRewardPanel/Window/ClaimButton");
    // The panel remembers the claimed day here, and the double grant pays by it.
    EXPECT_EQ(Panel().tempDay, day);
    // Days 1 and 4 pay coins, 3 and 5 pay cash. The other three give a vehicle, which cannot be
    // given twice.
    EXPECT_EQ(Active(button), day == 1 || day == 3 || day == 4 || day == 5);
  }
}

TEST_F(DailyTest, TheDoubleRewardVideoPaysTheDayAgainWithItsMessage) {
  prefs().SetInt("DailyRewards.NextDay", 5);
  Panel().ShowPanel();
  Click("DailyRewardPanel/Window/ClaimButton");
  // The claim itself has already paid the day's 50000, so the video must add the same amount once
  // more and not replace it.
  ASSERT_EQ(profile().GetCash(), 50000);

  sdk::VideoAds::Initialize("test-game", false);
  game->ads().ForceReady(sdk::Network::ThirdNet, sdk::Format::Rewarded);
  Frames(1);
  Click("DailyRewardPanel/Window/DoubleRewardButton");
  // The flag is set by the request and has to stay up while the video plays, since it tells the
  // grant which reward was asked for.
  EXPECT_EQ(prefs().GetInt("IsDailyReward"), 1);
  auto ev = game->analytics().last("rewarded_video_ads").value();
  EXPECT_EQ(std::get<std::string>(ev.at("placement")), "daily_reward");
  EXPECT_EQ(std::get<std::string>(ev.at("reward")), "double_daily_reward");
  EXPECT_TRUE(std::get<bool>(ev.at("status")));
  Seconds(20);
  EXPECT_EQ(profile().GetCash(), 100000);
  EXPECT_EQ(prefs().GetInt("IsDailyReward"), 0);
  // The message names the total of both payments, 2 x 50000, without separators, while the menu's
  // label below groups the thousands.
  EXPECT_EQ(TextOf("DailyRewardPanel/Window/RewardText"), "You Got 100000 Cash");
  EXPECT_EQ(TextOf("MainPanel/CashBox/CashText"), "100,000");
  // With the button gone the same day cannot be doubled a second time.
  EXPECT_FALSE(Active("DailyRewardPanel/Window/DoubleRewardButton"));
}

// A double-reward request that ends without a reward must not leave its claim behind for the next
// video: the store's coin video afterwards pays the store's thousand coins, not the daily double.
struct UnwatchedCase {
  const char* what;
  sdk::Network network;  // the one network with a video, or none at all when empty
  // When false, network and outcome are not used, because every network stays empty.
  bool anyVideo;
  sdk::Outcome outcome;
};
// GoogleTest finds this overload by its name and signature and prints the case's words instead of
// the struct's raw bytes.
void PrintTo(const UnwatchedCase& c, std::ostream* os) { *os << c.what; }
class UnwatchedDoubleTest : public DailyTest, public ::testing::WithParamInterface<UnwatchedCase> {};

TEST_P(UnwatchedDoubleTest, TheNextStoreVideoPaysTheStoresBonus) {
  const UnwatchedCase c = GetParam();
  // Emptying all three first means the one forced ready later is the only one that can supply a
  // video.
  for (auto n : {sdk::Network::AdMob, sdk::Network::AppLovin, sdk::Network::ThirdNet})
    game->ads().ForceEmpty(n, sdk::Format::Rewarded);
  sdk::VideoAds::Initialize("test-game", false);
  prefs().SetInt("DailyRewards.NextDay", 1);
  Panel().ShowPanel();
  Click("DailyRewardPanel/Window/ClaimButton");
  ASSERT_EQ(profile().GetCoins(), 5000);
  if (c.anyVideo) {
    game->ads().ForceReady(c.network, sdk::Format::Rewarded);
    game->ads().SetNextOutcome(c.network, c.outcome);
    Frames(1);
  }
  Click("DailyRewardPanel/Window/DoubleRewardButton");
  Seconds(20);
  // Only the claim of day 1 has paid; neither a missing, a skipped nor a failed video may add to
  // it.
  EXPECT_EQ(profile().GetCoins(), 5000) << c.what;
  EXPECT_EQ(prefs().GetInt("IsDailyReward"), 0) << c.what;

  // The forced states of the first request are lifted, so the second video is free to finish and
  // pay.
  game->ads().ClearOverrides();
  game->ads().ForceReady(sdk::Network::ThirdNet, sdk::Format::Rewarded);
  Frames(1);
  Get<Store>().RewardCoinPack1();
  Seconds(20);
  // 5000 from the claim and 1000 from the store. A leftover daily claim would have paid day 1
  // again and given 10000.
  EXPECT_EQ(profile().GetCoins(), 6000) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Ends, UnwatchedDoubleTest,
    ::testing::Values(UnwatchedCase{"no video", sdk::Network::ThirdNet, false, sdk::Outcome::Finished},
                      UnwatchedCase{"third network skipped", sdk::Network::ThirdNet, true, sdk::Outcome::Skipped},
                      UnwatchedCase{"third network failed", sdk::Network::ThirdNet, true, sdk::Outcome::Failed},
                      UnwatchedCase{"AppLovin closed early", sdk::Network::AppLovin, true, sdk::Outcome::Skipped}));

TEST_F(DailyTest, ADoubleGrantForADayWithoutOneOnlyHidesTheButton) {
  // Day 2 gives a vehicle, so there is no amount to double. Setting the day by hand and calling
  // the grant reaches this case although the panel does not offer the button on that day.
  Panel().tempDay = 2;
  Panel().RewardUser();
  EXPECT_EQ(profile().GetCoins(), 0);
  EXPECT_EQ(profile().GetCash(), 0);
  EXPECT_EQ(TextOf("DailyRewardPanel/Window/RewardText"), "");
  EXPECT_FALSE(Active("DailyRewardPanel/Window/DoubleRewardButton"));
}

}  // namespace
