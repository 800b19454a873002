// Desktop habits on the menu: Escape steps back screen by screen, the pointer's button reacts, and
// the layout keeps the whole menu on screen in any window shape.
#include <gtest/gtest.h>

#include "menus/home_fixture.h"
#include "menus/main_menu.h"
#include "menus/pointer_feedback.h"
#include "menus/screen_fit.h"
#include "platform/input/input.h"
#include "platform/services/device.h"
#include "platform/ui/canvas.h"

using testing_support::HomeFixture;

namespace {

class DesktopTest : public HomeFixture {
 protected:
  void Escape() {
    platform::Input::Current()->SetKey("Escape", true);
    Frames(1);
    platform::Input::Current()->SetKey("Escape", false);
    Frames(1);
  }
};

TEST_F(DesktopTest, EscapeClosesTheTopOverlayThenStepsBackToTheMainMenuThenAsksToQuit) {
  LoadHome();
  Get<platform::DailyRewards>().HidePanel();
  Click("MainPanel/PlayButton");
  Click("ModePanel/CareerButton");
  Click("LevelSelectionPanel/SelectButton");
  Get<MainMenu>().OpenStore();
  Frames(1);
  const char* expected[] = {"VehicleSelectionPanel", "LevelSelectionPanel", "ModePanel", "MainPanel", "QuitPanel"};
  for (const char* screen : expected) {
    Escape();
    EXPECT_TRUE(Active(screen)) << screen;
  }
  EXPECT_FALSE(Active("StorePanel"));
  Escape();  // the confirmation's own back answers no
  EXPECT_FALSE(Active("QuitPanel"));
  EXPECT_FALSE(game->device().quitRequested());
}

TEST_F(DesktopTest, EscapeClosesTheMoreAppsPageRatherThanAskingToQuit) {
  LoadHome();
  Get<platform::DailyRewards>().HidePanel();
  Click("MainPanel/MoreApps/MoreAppsButton");
  Frames(1);
  ASSERT_TRUE(Active("MainPanel/MoreApps/Page"));
  Escape();
  EXPECT_FALSE(Active("MainPanel/MoreApps/Page"));
  EXPECT_FALSE(Active("QuitPanel"));
  EXPECT_TRUE(Active("MainPanel"));
}

TEST_F(DesktopTest, EscapeCannotSkipTheConsent) {
  LoadHome(false);
  Escape();
  EXPECT_TRUE(Active("PolicyPanel"));
  EXPECT_FALSE(Active("QuitPanel"));
}

TEST_F(DesktopTest, TheButtonUnderThePointerGrowsAndShrinksWhilePressed) {
  LoadHome();
  Get<platform::DailyRewards>().HidePanel();
  Frames(1);
  platform::SceneObject* play = Obj("MainPanel/PlayButton");
  const platform::Vec2 c = platform::UiSystem::Current()->ScreenCenterOf(*play);
  platform::Input::Current()->PointerMove(c.x, c.y);
  Frames(1);
  EXPECT_EQ(Get<PointerFeedback>().hovered(), play);
  EXPECT_GT(play->transform().localScale().x, 1.f);
  platform::Input::Current()->PointerDown(c.x, c.y);
  Frames(1);
  EXPECT_LT(play->transform().localScale().x, 1.f);
  platform::Input::Current()->PointerUp(c.x, c.y);
  platform::Input::Current()->PointerMove(2, 2);
  Frames(2);
  EXPECT_FLOAT_EQ(play->transform().localScale().x, 1.f);
}

TEST_F(DesktopTest, ATallWindowFitsTheWidthAndTheSafeAreaShrinksThePanels) {
  LoadHome();
  auto* canvas = Obj("/MenuCanvas")->GetComponent<platform::Canvas>();
  EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, 1.f);  // a wide window fits the height
  platform::UiSystem::Current()->SetScreenSize(720, 1280);
  game->device().SetScreenSize(720, 1280);
  game->device().SetSafeArea({0, 40, 720, 1180});
  Frames(1);
  EXPECT_FLOAT_EQ(canvas->matchWidthOrHeight, 0.f);
  const platform::UiRect play = platform::UiSystem::Current()->ScreenRectOf(*Obj("MainPanel/PlayButton"));
  EXPECT_GE(play.min.x, 0.f);
  EXPECT_LE(play.max.x, 720.f);
  const platform::UiRect safe = platform::UiSystem::Current()->ScreenRectOf(*Obj("/MenuCanvas/SafeArea"));
  EXPECT_NEAR(safe.min.y, 40, 0.5);
  EXPECT_NEAR(safe.max.y, 1220, 0.5);
}

}  // namespace
