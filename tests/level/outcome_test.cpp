// The countdown and the outcome: reward, unlocks, experience, achievements, the rating prompt,
// the continue offer of a loss, and the time played.
#include <gtest/gtest.h>

#include <limits>

#include <set>

#include "core/money.h"
#include "level/level_fixture.h"
#include "platform/services/prefs_store.h"

using namespace game;

using testing_support::LevelFixture;

namespace {

// Puts the result screens in place so that MissionComplete and MissionFail have widgets to write
// to. Each test drives gm, lets simulated time pass with Frames or Seconds, and reads the same
// widgets, the profile, the store and the reported events back.
class OutcomeTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    Field<TextRef>("timerText") = BoxedText("TimerText", true);
    gm->gameplayPanel = Panel("GameplayPanel", true);
    Field<ObjectRef>("missionCompletePanel") = Panel("MissionCompletePanel");
    Field<ObjectRef>("rateUsPanel") = Panel("RateUsPanel");
    // Starts open so that a loss can be seen to close it.
    Field<ObjectRef>("notEnoughCoinsPanel") = Panel("NotEnoughCoinsPanel", true);
    // The fail panel's title is the first child of its first child.
    auto* fail = engine().CreateObject("MissionFailPanel");
    auto* titleBox = engine().CreateObject("TitleBox", &fail->transform());
    title = engine().CreateObject("Title", &titleBox->transform())->AddComponent<platform::Text>();
    // MissionFail(0) leaves this wording in place, while a countdown that runs out replaces it
    // with "Time's Up". A test can therefore tell from the title which kind of loss wrote it.
    title->text = "Crashed!";
    fail->SetActive(false);
    Field<ObjectRef>("missionFailPanel") = fail;
    Field<TextRef>("coinsEarnedTextGameComplete") = BoxedText("CoinsEarned", true);
    Field<TextRef>("cashEarnedTextGameComplete") = BoxedText("CashEarned", true);
    Field<TextRef>("totalCoinsTextGameComplete") = BoxedText("TotalCoins", true);
    Field<TextRef>("totalCashTextGameComplete") = BoxedText("TotalCash", true);
    Field<TextRef>("coinsTextGameover") = BoxedText("CoinsGameover", true);
    Field<TextRef>("cashTextGameover") = BoxedText("CashGameover", true);
    Field<platform::Ref<platform::Button>>("continueButtonFail") = ButtonObject("ContinueButton");
    Field<TextRef>("continueTextFail") = BoxedText("ContinueText", true);
    Field<ImageRef>("continueFillImage") = BoxedImage("ContinueFill", true);
    // In mode 1 a loss is reported under the level's own number. In mode 0 it carries -1 and a
    // different reason.
    gm->currentMode = 1;
    UseChain({MakeTask(TaskType::Park)});
  }
  // The handle has to land in timerCoroutine: tests query it there to see that an outcome stopped
  // the countdown and that a continue started it again.
  void StartCountdown(int seconds) {
    gm->timeLeft = seconds;
    gm->timerCoroutine = gm->StartRoutine(gm->TimerCoroutine());
  }
  platform::PrefsStore& store() { return prefs(); }

  platform::Ref<platform::Text> title;
};

// The starting value is held one second longer than the others. "1 : 00" stands from 0 to 2 s, "0
// : 59" from 2 to 3 s, and so on down to "0 : 01" from 60 to 61 s, when the level is lost.
TEST_F(OutcomeTest, ASixtySecondLevelShowsOneMinuteForTwoSecondsAndFailsAtSixtyOne) {
  StartCountdown(60);
  std::set<std::string> shown;
  double failedAt = -1;
  for (int frame = 1; frame <= 62 * 60; ++frame) {
    Frames(1);
    // Collecting the text of each frame lets the test prove that "0 : 00" did not appear even for
    // a single frame.
    shown.insert(Field<TextRef>("timerText")->text);
    // Frames 119 and 121 lie on either side of the change at 2 s, so the exact frame of the switch
    // is left open.
    if (frame == 119) {
      EXPECT_EQ(Field<TextRef>("timerText")->text, "1 : 00");
    }
    if (frame == 121) {
      EXPECT_EQ(Field<TextRef>("timerText")->text, "0 : 59");
    }
    if (failedAt < 0 && gm->isGameOver) failedAt = frame / 60.0;
  }
  // The tolerance is a little over one frame, 1/60 s or about 0.017.
  EXPECT_NEAR(failedAt, 61, 0.02);
  EXPECT_FALSE(shown.count("0 : 00"));
  EXPECT_TRUE(shown.count("0 : 01"));
  EXPECT_EQ(title->text, "Time's Up");
  auto fail = LastEvent("level_fail");
  EXPECT_EQ(std::get<std::string>(fail["reason"]), "time_up");
  EXPECT_EQ(std::get<int>(fail["levelNo"]), 0);
}

// 125 s is 2 * 60 + 5. The seconds are padded to two digits and the minutes are not.
TEST_F(OutcomeTest, TimeIsShownAsMinutesAndTwoDigitSeconds) {
  StartCountdown(125);
  Frames(1);
  EXPECT_EQ(Field<TextRef>("timerText")->text, "2 : 05");
}

// The reward is paid twice over, once in coins and once in cash.
struct RewardCase {
  int job;
  int reward;
};

class RewardTest : public OutcomeTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardTest, TheJobDecidesTheRewardAndItsTallies) {
  const RewardCase c = GetParam();
  // Different opening balances keep the coin and cash totals apart: job 0 must end at 3,250 coins
  // and 3,040 cash.
  profile->AddCoins(250);
  profile->AddCash(40);
  gm->selectedJob = c.job;
  gm->startCoins = 0;
  // With the game already rated, the prompt cannot come up during the tallies.
  store().SetInt("IsRated", 1);
  gm->MissionComplete();
  // The balances are paid inside MissionComplete itself. The tallies that follow are display only,
  // so leaving early costs the player nothing.
  EXPECT_EQ(profile->GetCoins(), 250 + c.reward);
  EXPECT_EQ(profile->GetCash(), 40 + c.reward);
  EXPECT_EQ(store().GetInt("XPPoints"), 100);
  // The panel comes after 2 s; each tally then takes 50 steps.
  Seconds(1.9);
  EXPECT_FALSE(Active(Field<ObjectRef>("missionCompletePanel")));
  Seconds(0.2);
  EXPECT_TRUE(Active(Field<ObjectRef>("missionCompletePanel")));
  EXPECT_FALSE(Active(gm->gameplayPanel));
  EXPECT_FALSE(gm->vehicleTransform->gameObject().activeSelf());
  Seconds(1.2);
  // Counting up in plain steps of a fiftieth.
  const std::string& running = Field<TextRef>("coinsEarnedTextGameComplete")->text;
  // `running` refers to the live label, so it is read here in the middle of the count. The prefix
  // is 14 characters long, which is where the number starts.
  ASSERT_EQ(running.rfind("Coins Reward: ", 0), 0u);
  // stoi stops at a comma: a grouped "1,200" would read as 1 and fail the step check below.
  int value = std::stoi(running.substr(14));
  EXPECT_GT(value, 0);
  EXPECT_LT(value, c.reward);
  // One step is 3000 / 50 = 60 for job 0 and 5000 / 50 = 100 for job 1, so a figure between two
  // steps would leave a remainder.
  EXPECT_EQ(value % (c.reward / 50), 0);
  Seconds(4);
  // coinsEarned is the balance less startCoins, not the reward alone: 250 + 3000 - 0 = 3250 for
  // job 0. The label beneath shows just the 3,000.
  EXPECT_EQ(gm->coinsEarned, 250 + c.reward);
  EXPECT_EQ(Field<TextRef>("coinsEarnedTextGameComplete")->text, "Coins Reward: " + FormatMoney(c.reward));
  EXPECT_EQ(Field<TextRef>("cashEarnedTextGameComplete")->text, "Cash Reward: " + FormatMoney(c.reward));
  EXPECT_EQ(Field<TextRef>("totalCoinsTextGameComplete")->text, "Total Coins: " + FormatMoney(250 + c.reward));
  EXPECT_EQ(Field<TextRef>("totalCashTextGameComplete")->text, "Total Cash: " + FormatMoney(40 + c.reward));
}

INSTANTIATE_TEST_SUITE_P(Jobs, RewardTest, ::testing::Values(RewardCase{0, 3000}, RewardCase{1, 5000}));

// State before the win, the level won, and what must follow from it.
struct UnlockCase {
  int unlocked;
  int level;
  int expectUnlocked;
  bool contentUnlock;
  const char* achievement;  // the key set, or null
};

class UnlockTest : public OutcomeTest, public ::testing::WithParamInterface<UnlockCase> {};

// The count moves up by one when the level won equals the number unlocked, and it stops at 24.
// Replaying an earlier level changes nothing and sends no content_unlock event.
TEST_P(UnlockTest, WinningUnlocksTheNextLevelUpToTwentyFour) {
  const UnlockCase c = GetParam();
  profile->SetLevelsUnlocked(c.unlocked);
  gm->currentLevel = c.level;
  gm->MissionComplete();
  EXPECT_EQ(profile->GetLevelsUnlocked(), c.expectUnlocked);
  EXPECT_EQ(Events("content_unlock"), c.contentUnlock ? 1 : 0);
  if (c.contentUnlock) {
    EXPECT_EQ(std::get<int>(LastEvent("content_unlock")["levelsUnlocked"]), c.expectUnlocked);
  }
  // Both keys are checked in each case, so an achievement offered at the wrong level fails too.
  // The null test has to come first, because a std::string must not be built from a null pointer.
  EXPECT_EQ(store().GetInt("Achievement4Available"),
            c.achievement && std::string(c.achievement) == "Achievement4Available");
  EXPECT_EQ(store().GetInt("Achievement6Available"),
            c.achievement && std::string(c.achievement) == "Achievement6Available");
  // A win is reported even when it unlocks nothing. The key here is "level_no", while level_fail
  // uses "levelNo".
  auto finish = LastEvent("level_finish");
  EXPECT_EQ(std::get<int>(finish["level_no"]), c.level);
}

// {5, 2} is a replay and {24, 24} is the cap. Reaching 4 offers achievement 4 and reaching 14
// offers achievement 6, while reaching 24 unlocks content without offering either.
INSTANTIATE_TEST_SUITE_P(Levels, UnlockTest,
                         ::testing::Values(UnlockCase{0, 0, 1, true, nullptr}, UnlockCase{5, 2, 5, false, nullptr},
                                           UnlockCase{3, 3, 4, true, "Achievement4Available"},
                                           UnlockCase{13, 13, 14, true, "Achievement6Available"},
                                           UnlockCase{23, 23, 24, true, nullptr},
                                           UnlockCase{24, 24, 24, false, nullptr}));

// This is the same win that offers achievement 4 in the unlock cases. The claimed flag alone makes
// the difference.
TEST_F(OutcomeTest, AClaimedAchievementIsNotOfferedAgain) {
  store().SetInt("Achievement4Claimed", 1);
  profile->SetLevelsUnlocked(3);
  gm->currentLevel = 3;
  gm->MissionComplete();
  EXPECT_EQ(store().GetInt("Achievement4Available"), 0);
}

TEST_F(OutcomeTest, TheRatingPromptComesWithTheFourthCountedWin) {
  for (int win = 1; win <= 5; ++win) {
    SCOPED_TRACE(win);
    // MissionComplete does nothing while isGameOver is set, so each round has to clear it and put
    // the panels back as they are during play.
    gm->isGameOver = false;
    gm->gameplayPanel->SetActive(true);
    Field<ObjectRef>("missionCompletePanel")->SetActive(false);
    gm->MissionComplete();
    EXPECT_EQ(store().GetInt("RateUsCount"), win);
    Seconds(2.1);
    EXPECT_TRUE(Active(Field<ObjectRef>("missionCompletePanel")));
    // The prompt depends on the count being exactly 4: the fifth win raises it to 5 and brings no
    // prompt.
    EXPECT_EQ(Active(Field<ObjectRef>("rateUsPanel")), win == 4);
    if (win == 4) gm->RateLater();
    // Lets the tallies of this win run out before the next one starts.
    Seconds(6);
  }
  // Once rated the count stands still and the results always follow.
  store().SetInt("IsRated", 1);
  gm->isGameOver = false;
  gm->MissionComplete();
  EXPECT_EQ(store().GetInt("RateUsCount"), 5);
  Seconds(2.1);
  EXPECT_FALSE(Active(Field<ObjectRef>("rateUsPanel")));
}

// The prompt never stands over the level itself: it comes with the result panel, and answering
// it closes it over results that are not shown a second time.
TEST_F(OutcomeTest, ThePromptComesOverTheResultsNeverOverPlay) {
  // Three wins already counted make the next one the fourth, which brings the prompt.
  store().SetInt("RateUsCount", 3);
  gm->MissionComplete();
  bool seen = false;
  for (int frame = 0; frame < 4 * 60; ++frame) {
    if (Active(Field<ObjectRef>("rateUsPanel"))) {
      seen = true;
      // Checked on each frame the prompt is up, since a wrong overlap of a few frames would be
      // gone by the end. ASSERT stops at the first bad frame instead of reporting hundreds.
      ASSERT_FALSE(Active(gm->gameplayPanel)) << "frame " << frame;
      ASSERT_TRUE(Active(Field<ObjectRef>("missionCompletePanel"))) << "frame " << frame;
    }
    Frames(1);
  }
  EXPECT_TRUE(seen);
  Seconds(4);
  const std::string tallied = Field<TextRef>("coinsEarnedTextGameComplete")->text;
  EXPECT_EQ(tallied, "Coins Reward: 3,000");
  // The prompt is reopened by hand so that both answers are tried over the same finished results.
  for (bool rate : {false, true}) {
    SCOPED_TRACE(rate ? "rate now" : "later");
    Field<ObjectRef>("rateUsPanel")->SetActive(true);
    rate ? gm->RateNow() : gm->RateLater();
    EXPECT_FALSE(Active(Field<ObjectRef>("rateUsPanel")));
    Seconds(3);
    EXPECT_EQ(Field<TextRef>("coinsEarnedTextGameComplete")->text, tallied);
  }
}

// The first call sets isGameOver, and the later calls then return without a reward, an event or a
// new title.
TEST_F(OutcomeTest, OnlyTheFirstOutcomeCounts) {
  gm->MissionFail(0);
  gm->MissionComplete();
  gm->MissionFail(1);
  EXPECT_EQ(Events("level_fail"), 1);
  EXPECT_EQ(Events("level_finish"), 0);
  EXPECT_EQ(profile->GetCoins(), 0);
  EXPECT_EQ(title->text, "Crashed!");
}

TEST_F(OutcomeTest, ALossOffersAContinueForFiveSeconds) {
  // Money text groups thousands and pads a single digit to two: 1234 becomes "1,234" and 5 becomes
  // "05".
  profile->AddCoins(1234);
  profile->AddCash(5);
  StartCountdown(90);
  gm->MissionFail(0);
  EXPECT_FALSE(gm->timerCoroutine.running());
  EXPECT_FALSE(Active(gm->gameplayPanel));
  EXPECT_FALSE(Active(Field<ObjectRef>("notEnoughCoinsPanel")));
  EXPECT_EQ(Field<TextRef>("coinsTextGameover")->text, "Coins : 1,234");
  EXPECT_EQ(Field<TextRef>("cashTextGameover")->text, "Cash: 05");
  auto fail = LastEvent("level_fail");
  EXPECT_EQ(std::get<std::string>(fail["reason"]), "crash");
  // The fail panel is due one second after the loss. 0.95 s and 1.05 s bracket that moment, and
  // the vehicle is hidden by then as well.
  Seconds(0.95);
  EXPECT_FALSE(Active(Field<ObjectRef>("missionFailPanel")));
  Seconds(0.1);
  EXPECT_TRUE(Active(Field<ObjectRef>("missionFailPanel")));
  EXPECT_FALSE(gm->vehicleTransform->gameObject().activeSelf());
  Seconds(1.0);
  std::vector<std::string> counted;
  // A text is stored just when it differs from the last one, so the list holds the order of the
  // numbers and not how long each stood.
  for (int f = 0; f < 6 * 60; ++f) {
    if (counted.empty() || counted.back() != Field<TextRef>("continueTextFail")->text)
      counted.push_back(Field<TextRef>("continueTextFail")->text);
    Frames(1);
  }
  EXPECT_EQ(counted, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
  EXPECT_FALSE(Field<platform::Ref<platform::Button>>("continueButtonFail")->interactable);
  EXPECT_FLOAT_EQ(Field<ImageRef>("continueFillImage")->fillAmount(), 0);
  // The timer does not fail the level later.
  Seconds(100);
  EXPECT_EQ(Events("level_fail"), 1);
}

// The time left at the loss and after the continue. The larger of that time and 60 s is granted:
// 75 stays 75 and 10 becomes 60.
struct ContinueCase {
  int timeLeft;
  int afterContinue;
};

class ContinueTest : public OutcomeTest, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(ContinueTest, AContinueRevivesWithAtLeastAMinute) {
  Field<TextRef>("hitText") = BoxedText("HitText", true);
  StartCountdown(GetParam().timeLeft);
  // No hits left, so the refill to 2 is visible.
  gm->hitCounter = 0;
  gm->MissionFail(0);
  Seconds(3);
  // RewardUser acts on currentReward; 1 is the value that grants a continue.
  gm->currentReward = 1;
  gm->RewardUser();
  EXPECT_FALSE(gm->isGameOver);
  EXPECT_TRUE(gm->isRevived);
  EXPECT_EQ(gm->timeLeft, GetParam().afterContinue);
  EXPECT_EQ(gm->hitCounter, 2);
  EXPECT_EQ(Field<TextRef>("hitText")->text, "2 / 2");
  EXPECT_TRUE(Active(gm->gameplayPanel));
  EXPECT_FALSE(Active(Field<ObjectRef>("missionFailPanel")));
  EXPECT_TRUE(gm->vehicleTransform->gameObject().activeSelf());
  EXPECT_TRUE(camera->enabled());
  EXPECT_TRUE(gm->timerCoroutine.running());
  Seconds(3);
  // Three seconds take off two, in line with a sixty second countdown that fails at 61.
  EXPECT_EQ(gm->timeLeft, GetParam().afterContinue - 2);
}

INSTANTIATE_TEST_SUITE_P(Times, ContinueTest, ::testing::Values(ContinueCase{75, 75}, ContinueCase{10, 60}));

TEST_F(OutcomeTest, AContinueGrantedBeforeTheFailPanelKeepsItAway) {
  StartCountdown(75);
  gm->MissionFail(0);
  // The loss is half a second old and its panel is due at one second. That pending step must be
  // dropped, or it would open the panel and hide the vehicle in a level being played again.
  Seconds(0.5);
  gm->currentReward = 1;
  gm->RewardUser();
  ASSERT_FALSE(gm->isGameOver);
  Seconds(3);
  EXPECT_FALSE(Active(Field<ObjectRef>("missionFailPanel")));
  EXPECT_TRUE(Active(gm->gameplayPanel));
  EXPECT_TRUE(gm->vehicleTransform->gameObject().activeSelf());
  EXPECT_FALSE(gm->isGameOver);
}

TEST_F(OutcomeTest, AContinueActsOnlyOnALostLevelNotYetContinued) {
  StartCountdown(75);
  gm->MissionFail(0);
  Seconds(3);
  gm->currentReward = 1;
  gm->RewardUser();
  // The level is no longer lost, so this call must change nothing. A second countdown would take
  // time off the same timeLeft and make it run twice as fast.
  gm->RewardUser();
  // One countdown at its normal pace.
  Seconds(3);
  EXPECT_EQ(gm->timeLeft, 73);
  // A win sets isGameOver just as a loss does, so that flag alone does not allow a continue.
  gm->MissionComplete();
  ASSERT_TRUE(gm->isGameOver);
  Seconds(1);
  gm->RewardUser();
  EXPECT_TRUE(gm->isGameOver);
  EXPECT_FALSE(gm->timerCoroutine.running());
}

TEST_F(OutcomeTest, ASecondLossOffersNoContinueAndKeepsTheTitleOfTheFirst) {
  StartCountdown(1);
  // A countdown of 1 fails at 2 s, for the same extra second as in the sixty second level.
  Seconds(2.1);
  ASSERT_TRUE(gm->isGameOver);
  EXPECT_EQ(title->text, "Time's Up");
  Seconds(2);
  gm->currentReward = 1;
  gm->RewardUser();
  // Well after the first offer has run out.
  Seconds(8);
  gm->MissionFail(0);
  EXPECT_EQ(title->text, "Time's Up");
  Seconds(2.05);
  EXPECT_TRUE(Active(Field<ObjectRef>("missionFailPanel")));
  // The offer is shown as already used up: "0", an empty fill and a dead button from the moment
  // the panel opens.
  EXPECT_EQ(Field<TextRef>("continueTextFail")->text, "0");
  EXPECT_FALSE(Field<platform::Ref<platform::Button>>("continueButtonFail")->interactable);
  EXPECT_FLOAT_EQ(Field<ImageRef>("continueFillImage")->fillAmount(), 0);
  // The second loss is still reported as an event of its own.
  EXPECT_EQ(Events("level_fail"), 2);
}

// Balances and counters at the top of their range stay there when a level adds to them.
TEST_F(OutcomeTest, AWonOrLostLevelAtTheTopOfEveryRangeStaysThere) {
  // Each pass adds to values already at the limit, so a plain int addition would overflow and
  // could turn a full balance negative.
  constexpr int kTop = std::numeric_limits<int>::max();
  for (bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    profile->AddCoins(kTop);
    profile->AddCash(kTop);
    ASSERT_EQ(profile->GetCoins(), kTop);
    for (const char* key : {"XPPoints", "RateUsCount", "GameTime", "GameEarnings"}) store().SetInt(key, kTop);
    // The largest balance less the smallest int does not fit an int. The earnings must be held at
    // the top instead of wrapping.
    gm->startCoins = std::numeric_limits<int>::min();
    gm->startTime = 0;
    Seconds(2);
    won ? gm->MissionComplete() : gm->MissionFail(0);
    EXPECT_EQ(profile->GetCoins(), kTop);
    EXPECT_EQ(store().GetInt("Coins"), kTop);
    EXPECT_EQ(store().GetInt("Cash"), kTop);
    EXPECT_EQ(store().GetInt("GameTime"), kTop);
    if (won) {
      EXPECT_EQ(store().GetInt("XPPoints"), kTop);
      EXPECT_EQ(store().GetInt("RateUsCount"), kTop);
    } else {
      EXPECT_EQ(gm->coinsEarned, kTop);
      EXPECT_EQ(store().GetInt("GameEarnings"), kTop);
    }
    // Without this the second pass would be ignored as an outcome after the first.
    gm->isGameOver = false;
  }
}

TEST_F(OutcomeTest, AFreeModeLossIsReportedAsItsTimeUp) {
  gm->currentMode = 0;
  // Level 7 shows that the -1 reported is chosen for the mode and not copied from the level.
  gm->currentLevel = 7;
  gm->MissionFail(0);
  auto fail = LastEvent("level_fail");
  EXPECT_EQ(std::get<int>(fail["levelNo"]), -1);
  EXPECT_EQ(std::get<std::string>(fail["reason"]), "free_mode_time_up");
}

TEST_F(OutcomeTest, LossesAddTheirCoinsToTheEarningsUntilAchievementFiveIsClaimed) {
  // 49900 plus the 100 coins of this loss makes exactly 50000, which is already enough to offer
  // the achievement.
  store().SetInt("GameEarnings", 49900);
  gm->startCoins = 0;
  profile->AddCoins(100);
  gm->MissionFail(0);
  EXPECT_EQ(store().GetInt("GameEarnings"), 50000);
  EXPECT_EQ(store().GetInt("Achievement5Available"), 1);
}

TEST_F(OutcomeTest, AContinuedLevelLostAgainAddsOnlyTheCoinsSinceTheFirstLoss) {
  Field<TextRef>("hitText") = BoxedText("HitText", true);
  StartCountdown(75);
  gm->startCoins = 0;
  profile->AddCoins(300);
  gm->MissionFail(0);
  EXPECT_EQ(store().GetInt("GameEarnings"), 300);
  Seconds(3);
  gm->currentReward = 1;
  gm->RewardUser();
  ASSERT_FALSE(gm->isGameOver);
  profile->AddCoins(200);
  gm->MissionFail(0);
  // coinsEarned covers the whole level, 300 + 200. The stored earnings take just the new 200,
  // since adding all 500 again would give 800.
  EXPECT_EQ(gm->coinsEarned, 500);
  EXPECT_EQ(store().GetInt("GameEarnings"), 500);
}

TEST_F(OutcomeTest, TheTimeOfALevelIsCountedOnceWhenItIsLeftAfterItsOutcome) {
  store().SetInt("GameTime", 595);
  gm->startTime = int(engine().time());
  // The extra 0.05 s keeps frame rounding from leaving the level at five whole seconds; 595 + 6
  // gives 601.
  Seconds(6.05);
  gm->MissionFail(0);
  EXPECT_EQ(store().GetInt("GameTime"), 601);
  EXPECT_EQ(store().GetInt("Achievement1Available"), 1);
  EXPECT_EQ(store().GetInt("Achievement3Available"), 0);
  Seconds(4);
  // Destroying the manager stands for leaving the level, which is the second place where played
  // time is stored.
  engine().Destroy(&gm->gameObject());
  Frames(1);
  // Only the four seconds after the loss are added, not the whole ten again.
  EXPECT_EQ(store().GetInt("GameTime"), 605);
}

}  // namespace
