// The level list: locks and stars from the unlocked count, the two level achievements, the
// highlight and the objective typer.
#include <gtest/gtest.h>

#include "menus/game_texts.h"
#include "menus/home_fixture.h"
#include "menus/level_selection.h"
#include "menus/main_menu.h"

using namespace game;

using testing_support::HomeFixture;

namespace {

class LevelSelectionTest : public HomeFixture {
 protected:
  // Needs LoadHome first, and the stored keys before that. Choosing mode 1 brings up the level
  // list, and one frame passes before a test reads it.
  LevelSelection& Open() {
    Get<MainMenu>().SelectMode(1);
    Frames(1);
    return Get<LevelSelection>();
  }
  std::string Button(int i) { return "LevelSelectionPanel/Strip/Content/Level" + std::to_string(i); }
  // Looks at the first star alone; the unlock test goes through all three.
  std::string Star(int i) { return SpriteOf(Button(i) + "/Stars/Star0"); }
};

struct UnlockCase {
  int unlocked;
};
class UnlockTest : public LevelSelectionTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockTest, LevelsUpToTheCountAreOpenAndTheLevelsBeforeThemStarred) {
  const int u = GetParam().unlocked;
  prefs().SetInt("LevelsUnlocked", u);
  LoadHome();
  LevelSelection& list = Open();
  for (int j = 0; j < int(list.levelButtons.size()); ++j) {
    SCOPED_TRACE("level " + std::to_string(j));
    // The stored count is also the index of the newest open level. With 3 stored, levels 0 to 3
    // can be pressed, 0 to 2 have yellow stars and 3 is still gray.
    const bool open = j <= u;
    EXPECT_EQ(list.levelButtons[size_t(j)]->interactable, open);
    EXPECT_EQ(Active(Button(j) + "/Lock"), !open);
    if (j == int(list.levelButtons.size()) - 1) continue;  // the last level's stars stay as authored
    for (int s = 0; s < 3; ++s)
      EXPECT_EQ(SpriteOf(Button(j) + "/Stars/Star" + std::to_string(s)), j < u ? "ui/star_yellow" : "ui/star_gray");
  }
}

// 0 is the fresh profile, where level 0 is open and nothing is starred; 3 gives levels on both
// sides of each boundary.
INSTANTIATE_TEST_SUITE_P(Counts, UnlockTest, ::testing::Values(UnlockCase{0}, UnlockCase{3}));

TEST_F(LevelSelectionTest, ALockedLevelCannotBeChosen) {
  LoadHome();
  Open();
  // Goes to the UI directly because the Click helper expects success, while the press on a locked
  // level has to be refused.
  EXPECT_FALSE(platform::UiSystem::Current()->Click(*Obj(Button(1))).ok());
}

struct AchievementCase {
  int unlocked;
  bool fourClaimed, sixClaimed;
  int fourAvailable, sixAvailable;
};
class LevelAchievementTest : public LevelSelectionTest, public ::testing::WithParamInterface<AchievementCase> {};

// The flags are written as 0 or 1 before the menu loads, since opening the list is what turns the
// count into the Available keys.
TEST_P(LevelAchievementTest, ShowingTheListMarksTheUnclaimedLevelAchievements) {
  const AchievementCase c = GetParam();
  prefs().SetInt("LevelsUnlocked", c.unlocked);
  prefs().SetInt("Achievement4Claimed", c.fourClaimed);
  prefs().SetInt("Achievement6Claimed", c.sixClaimed);
  LoadHome();
  Open();
  EXPECT_EQ(prefs().GetInt("Achievement4Available"), c.fourAvailable);
  EXPECT_EQ(prefs().GetInt("Achievement6Available"), c.sixAvailable);
}

// Achievement 4 becomes available at 4 unlocked levels but not at 3, and achievement 6 is
// available at 14 but not at 4. One already claimed is not offered again.
INSTANTIATE_TEST_SUITE_P(Counts, LevelAchievementTest,
                         ::testing::Values(AchievementCase{3, false, false, 0, 0},
                                           AchievementCase{4, false, false, 1, 0},
                                           AchievementCase{14, false, false, 1, 1},
                                           AchievementCase{14, false, true, 1, 0},
                                           // achievement 6 is looked at only while 4 is unclaimed
                                           AchievementCase{14, true, false, 0, 0}));

TEST_F(LevelSelectionTest, TheStripOpensOnTheStoredLevelWithItsHighlightAndObjective) {
  prefs().SetInt("LevelsUnlocked", 5);
  prefs().SetInt("CurrentLevel", 3);
  LoadHome();
  LevelSelection& list = Open();
  // The strip moves left by 442 units for each level, so level 3 puts it at -1326.
  EXPECT_FLOAT_EQ(list.content->anchoredPosition.x, -3 * 442.f);
  EXPECT_TRUE(Active(Button(3) + "/Highlight"));
  // Long enough for the typer to finish the sentence and for the buttons to reach their full size.
  Seconds(3);
  // The list names each objective by its key; the player reads the text.
  EXPECT_EQ(list.objectives[3], "level3_objective");
  EXPECT_EQ(TextOf("LevelSelectionPanel/ObjectiveBox/ObjectiveText"),
            "The drive-through wash opens today. Bring the van in and run the wash.");
  // The buttons pop in and settle at their size.
  EXPECT_FLOAT_EQ(Obj(Button(0))->transform().localScale().x, 1.f);
}

TEST_F(LevelSelectionTest, ChoosingALevelMovesTheHighlightAndRestartsTheTyping) {
  prefs().SetInt("LevelsUnlocked", 5);
  LoadHome();
  LevelSelection& list = Open();
  // Lets a few characters appear, so that a restart of the typing would show as a shorter text.
  Frames(5);
  const std::string typed = TextOf("LevelSelectionPanel/ObjectiveBox/ObjectiveText");
  ASSERT_FALSE(typed.empty());
  list.CheckLevel(0);  // already selected: nothing restarts
  EXPECT_GE(TextOf("LevelSelectionPanel/ObjectiveBox/ObjectiveText").size(), typed.size());

  Click(Button(2));
  EXPECT_EQ(list.currentLevel, 2);
  EXPECT_FALSE(Active(Button(0) + "/Highlight"));
  EXPECT_TRUE(Active(Button(2) + "/Highlight"));
  const std::string objective = LocalizeKey(list.objectives[2]);
  EXPECT_EQ(objective.rfind("Fetch the trailer", 0), 0u);
  // The first character is there right after the click, before a frame has run. Each frame then
  // adds one, so three frames make four characters.
  EXPECT_EQ(TextOf("LevelSelectionPanel/ObjectiveBox/ObjectiveText"), objective.substr(0, 1));
  Frames(3);
  EXPECT_EQ(TextOf("LevelSelectionPanel/ObjectiveBox/ObjectiveText"), objective.substr(0, 4));

  Click("LevelSelectionPanel/SelectButton");
  // Select stores the highlighted level as CurrentLevel and opens the vehicle screen in place of
  // the list.
  EXPECT_EQ(prefs().GetInt("CurrentLevel"), 2);
  EXPECT_TRUE(Active("VehicleSelectionPanel"));
  EXPECT_FALSE(Active("LevelSelectionPanel"));
}

}  // namespace
